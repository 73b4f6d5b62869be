// Level codes made by an independent implementation (Python's standard zlib
// and base64) decode with ours, and ours decode with it; the headless tool's
// code subcommand works end to end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "editor/json_read.h"
#include "editor/level_code.h"
#include "editor_test_util.h"

namespace vt {
namespace {

// exit stays -1 unless the child exited normally; out and err hold its captured standard output
// and standard error.
struct RunResult {
  int exit = -1;
  std::string out, err;
};

// Reads the whole file in binary mode, so every byte and line ending comes back as written.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Runs a command with `input` on its standard input.
RunResult run(const test::TempStore& dir, const std::string& command, const std::string& input) {
  // The three files sit in the test's temporary directory and are rewritten on every call, so each
  // run replaces the previous run's input and captured output.
  auto in = dir.dir() / "in.txt", out = dir.dir() / "out.txt", err = dir.dir() / "err.txt";
  std::ofstream(in, std::ios::binary) << input;
  // The shell does the redirection. The paths are in single quotes so spaces in the temporary
  // directory do not split them.
  std::string full = command + " < '" + in.string() + "' > '" + out.string() + "' 2> '" + err.string() + "'";
  int rc = std::system(full.c_str());
  RunResult r;
  // std::system returns a POSIX wait status. A child that ended by a signal, rather than by
  // exiting, is reported as -1.
  r.exit = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

// command -v succeeds only when python3 is on the PATH. Both Python tests skip when it fails.
bool havePython() { return std::system("command -v python3 >/dev/null 2>&1") == 0; }

// Non-ASCII names and intro exercise UTF-8 in both directions. The door, plate and mover carry
// fractional and negative numbers, and a second plain chamber makes the chamber list longer than
// one.
Payload samplePayload() {
  CustomChamber a = blank(16, 9, "Prima «camera»");
  a = paint(paint(a, 4, 4, 'A'), 6, 7, '1');
  a.intro = "Niente qui dentro è mio.";
  a.doors = {{"A", {"1"}, true}};
  a.plates = {{"1", true, 120}};
  a.movers = {{"H", 1.5, -4, 0.35, 0.5, 3}};
  CustomChamber b = blank(12, 8, "Seconda");
  return Payload{"SRC-PY", "Struttura ✓", {a, b}};
}

// For each of four levels and three window/strategy pairs, it writes a raw DEFLATE stream
// (negative wbits means no zlib header) with a full flush after the first 100 bytes. Each stream
// is emitted three ways: padded Base64, with the padding stripped, and with encodebytes' line
// breaks, leading spaces and a trailing newline. That makes 4 × 3 × 3 = 36 codes.
const char* kPythonEncoder = R"PY(
import base64, json, sys, zlib
text = sys.stdin.read().encode("utf-8")
codes = []
for level in (0, 1, 6, 9):
    for wbits, strategy in ((-15, zlib.Z_DEFAULT_STRATEGY), (-9, zlib.Z_FILTERED), (-15, zlib.Z_FIXED)):
        c = zlib.compressobj(level, zlib.DEFLATED, wbits, 8, strategy)
        # Two blocks: a flush in the middle of the stream.
        raw = c.compress(text[:100]) + c.flush(zlib.Z_FULL_FLUSH) + c.compress(text[100:]) + c.flush()
        b64 = base64.b64encode(raw).decode("ascii")
        codes.append("VTLV1:" + b64)
        codes.append("VTLV1:" + b64.rstrip("="))
        codes.append("  VTLV1:" + base64.encodebytes(raw).decode("ascii") + "\n")
print(json.dumps(codes))
)PY";

// Python dicts keep the JSON text's key order, so the reported key lists show the order our writer
// emits. validate=True makes the Base64 decoding strict.
const char* kPythonDecoder = R"PY(
import base64, json, sys, zlib
code = sys.stdin.read().strip()
assert code.startswith("VTLV1:")
raw = zlib.decompress(base64.b64decode(code[6:], validate=True), wbits=-15)
obj = json.loads(raw.decode("utf-8"))
print(json.dumps({"keys": list(obj.keys()), "chamberKeys": list(obj["chambers"][0].keys()), "payload": obj}))
)PY";

TEST(LevelCodeInterop, CodesMadeWithPythonDecode) {
  if (!havePython()) GTEST_SKIP() << "python3 is not installed";
  test::TempStore tmp;
  Payload p = samplePayload();
  std::ofstream(tmp.dir() / "enc.py") << kPythonEncoder;
  RunResult r = run(tmp, "python3 '" + (tmp.dir() / "enc.py").string() + "'", dumpCompact(payloadJson(p)));
  ASSERT_EQ(r.exit, 0) << r.err;
  Json codes = Json::parse(r.out);
  ASSERT_EQ(codes.size(), 36u);
  bool sawUnpadded = false, sawBreaks = false;
  for (const Json& c : codes) {
    std::string code = c.get<std::string>();
    // (size - 6) is the Base64 length after the prefix. A stripped code has no '=' or newline at
    // the end and a length that is not a multiple of 4; for example, 16 padded characters ending
    // "==" become 14, and 14 % 4 = 2.
    sawUnpadded = sawUnpadded || (code.back() != '=' && code.back() != '\n' && (code.size() - 6) % 4 != 0);
    // Only a newline before the last character counts, meaning encodebytes broke the text into
    // lines. With no newline, find gives npos, which is never below size - 1.
    sawBreaks = sawBreaks || code.find('\n') < code.size() - 1;
    Decoded d = decode(code);
    ASSERT_TRUE(d) << code << " -> " << codeFaultName(d.fault);
    EXPECT_EQ(*d.payload, p) << code;
  }
  // These guard that the generated inputs really covered both variants, not only plain padded
  // codes.
  EXPECT_TRUE(sawUnpadded);
  EXPECT_TRUE(sawBreaks);
}

TEST(LevelCodeInterop, OurCodesDecodeWithPython) {
  if (!havePython()) GTEST_SKIP() << "python3 is not installed";
  test::TempStore tmp;
  Payload p = samplePayload();
  std::ofstream(tmp.dir() / "dec.py") << kPythonDecoder;
  RunResult r = run(tmp, "python3 '" + (tmp.dir() / "dec.py").string() + "'", *encode(p));
  ASSERT_EQ(r.exit, 0) << r.err;
  Json got = Json::parse(r.out);
  // Key order is compared, not just key sets, so this pins the order of the payload's and the
  // chamber's fields.
  EXPECT_EQ(got["keys"], Json::parse(R"(["v","id","name","chambers"])"));
  EXPECT_EQ(got["chamberKeys"], Json::parse(R"(["id","name","intro","rows","doors","plates","fields","turrets",
                                                "sweepers","dispensers","inhibitors","movers"])"));
  EXPECT_EQ(got["payload"], Json::parse(dumpCompact(payloadJson(p))));
  // 0.35 must come back as the identical double, so the number's text survives the round trip
  // exactly.
  EXPECT_EQ(got["payload"]["chambers"][0]["movers"][0]["spd"], 0.35);
}

TEST(LevelCodeTool, EncodesAndDecodesFromTheCommandLine) {
  test::TempStore tmp;
  // This test needs no Python; it drives the built command-line tool found in the build directory.
  const std::string cli = std::string(VITRELLO_BINARY_DIR) + "/vitrello-cli";
  Payload p = samplePayload();
  RunResult enc = run(tmp, cli + " code encode", dumpCompact(payloadJson(p)));
  ASSERT_EQ(enc.exit, 0) << enc.err;
  Decoded d = decode(enc.out);
  ASSERT_TRUE(d);
  EXPECT_EQ(*d.payload, p);

  // Leading newline and spaces check that the decode subcommand accepts surrounding whitespace.
  RunResult dec = run(tmp, cli + " code decode", "\n  " + enc.out);
  ASSERT_EQ(dec.exit, 0) << dec.err;
  EXPECT_EQ(dec.out, dumpCompact(payloadJson(p)) + "\n");

  // Each bad input must exit 1, print nothing on stdout and put the Italian message on stderr. The
  // lowercase prefix gets the general refusal, while empty input gets its own separate message.
  struct Bad {
    std::string input;
    std::string message;
  } bad[] = {{"vtlv1:abc", "Questo codice non contiene livelli di Vitrello."},
             {"", "Nessun codice di livello in quella immagine."}};
  for (const Bad& b : bad) {
    RunResult r = run(tmp, cli + " code decode --lang=it", b.input);
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, b.message + "\n");
  }
  // Malformed JSON given to encode also ends with exit status 1.
  EXPECT_EQ(run(tmp, cli + " code encode", "[1, 2").exit, 1);
}

}  // namespace
}  // namespace vt
