/*
 * Checks level codes from end to end. payload picks what a code carries, and encode turns it into
 * compact JSON, compressed with raw DEFLATE and written as Base64 behind the prefix. decode names
 * one CodeFault for the first stage that fails, with a localized message. sanitize caps counts and
 * clamps values, and receiveInto merges arrivals into one shared structure per source id. The
 * helpers build chambers and JSON text, and codeOf wraps any text, so broken input can be aimed at
 * each stage. The last test shows a shelf storing what it receives.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>

#include "editor/json_read.h"
#include "editor/level_code.h"
#include "editor_test_util.h"

namespace vt {
namespace {

// A chamber with every field set to something other than its default.
CustomChamber fullChamber(const std::string& id, int w = 14, int h = 9) {
  // The name and intro carry non-ASCII characters, quotes and a backslash for JSON escaping. Every
  // list is non-empty. The movers sit on sanitize's limits (24, -24, speed 4, phase 0.9, width 8),
  // and the plate at 899.5 sits under the 900 cap, so the chamber passes sanitize unchanged.
  CustomChamber c = blank(w, h, "Camera «piena» ✓");
  c.id = id;
  c.intro = "Niente qui dentro è mio. \"Virgolette\" e \\ barre.";
  c = paint(c, 3, 3, 'A');
  c = paint(c, 4, 3, '1');
  c = paint(c, 5, 3, 'H');
  c = paint(c, 6, 3, '|');
  c.doors = {{"A", {"1", "L"}, true}, {"B", {}, false}};
  c.plates = {{"1", true, 120}, {"2", false, 899.5}};
  c.fields = {{"|", {"r"}, true}};
  c.turrets = {{"Z", {"2"}, false}};
  c.sweepers = {{"o", {"s", "l"}, false}};
  c.dispensers = {{"@", {"9"}, false}};
  c.inhibitors = {{"n", {"1"}, false}};
  c.movers = {{"H", -3.5, 2, 0.35, 0.9, 8}, {"K", 24, -24, 4, 0, 1}};
  return c;
}

// Builds a code from arbitrary text, skipping payload and sanitize, so malformed JSON can be
// wrapped.
std::string codeOf(const std::string& json) { return std::string(kCodePrefix) + base64Encode(*deflateRaw(json)); }

// A raw DEFLATE stream of `megabytes` MB of zeros, made without compressing
// them all: one fully flushed block of a megabyte is independent of what came
// before, so it can simply be repeated before a final empty block.
std::string zeroBomb(int megabytes) {
  z_stream zs{};
  // Compression level 9; -15 selects a raw stream with no zlib header or checksum.
  deflateInit2(&zs, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  // One megabyte of zeros is compressed once; output is drained through a 64 KiB buffer.
  std::string zeros(1u << 20, '\0'), out(1u << 16, '\0'), block, tail;
  // Drains deflate until a call leaves spare output space, which means it had nothing more to
  // write for this input and flush mode.
  auto run = [&](std::string& dst, const std::string& in, int flush) {
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    do {
      zs.next_out = reinterpret_cast<Bytef*>(out.data());
      zs.avail_out = static_cast<uInt>(out.size());
      deflate(&zs, flush);
      dst.append(out.data(), out.size() - zs.avail_out);
    } while (zs.avail_out == 0);
  };
  // Z_FULL_FLUSH ends the block and resets the dictionary, so later copies of the block do not
  // refer back to earlier data.
  run(block, zeros, Z_FULL_FLUSH);
  // Z_FINISH with no input writes just the final, empty block.
  run(tail, "", Z_FINISH);
  deflateEnd(&zs);
  std::string stream;
  for (int i = 0; i < megabytes; ++i) stream += block;
  return stream + tail;
}

// h rows of w '#' characters as a JSON array; for example, rowsJson(2, 2) gives ["##","##"].
std::string rowsJson(int w, int h) {
  std::string row = "\"" + std::string(static_cast<std::size_t>(w), '#') + "\"";
  std::string out = "[";
  for (int r = 0; r < h; ++r) out += (r ? "," : "") + row;
  return out + "]";
}

// extra is inserted right after the rows, so it must begin with a comma.
std::string chamberText(int w, int h, const std::string& extra = "") {
  return "{\"rows\":" + rowsJson(w, h) + extra + "}";
}

TEST(LevelCode, PayloadCarriesTheWholeStructureOrTheChosenChamber) {
  Structure s;
  s.id = "OWN";
  s.name = "Torre";
  s.chambers = {fullChamber("C1"), fullChamber("C2")};
  EXPECT_EQ(payload(s).chambers.size(), 2u);
  // Index 1 picks one chamber, and the structure's name travels with it.
  ASSERT_EQ(payload(s, 1).chambers.size(), 1u);
  EXPECT_EQ(payload(s, 1).chambers[0].id, "C2");
  EXPECT_EQ(payload(s, 2).chambers.size(), 2u);  // designates nothing: all of them
  EXPECT_EQ(payload(s, 1).name, "Torre");
  EXPECT_EQ(payload(s).id, "OWN");
  s.sourceID = "ORIGIN";
  // sourceID, when set, takes the place of the structure's own id in the payload.
  EXPECT_EQ(payload(s).id, "ORIGIN");
  OrderedJson j = payloadJson(payload(s));
  std::vector<std::string> keys;
  // OrderedJson keeps insertion order, so the loop reads the keys in the order payloadJson wrote
  // them.
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"v", "id", "name", "chambers"}));
}

TEST(LevelCode, EncodingThenDecodingGivesBackEveryField) {
  Payload p{"SRC-1", "Struttura «uno» 日本", {fullChamber("A1"), fullChamber("A2", 10, 8), blank(33, 14, "")}};
  p.chambers[2].movers = {{"J", 0, -4, 1.2, 0, 2}};
  std::optional<std::string> code = encode(p);
  ASSERT_TRUE(code);
  EXPECT_EQ(code->rfind("VTLV1:", 0), 0u);
  // Six prefix characters plus padded Base64, a multiple of 4, leave a remainder of 2.
  EXPECT_EQ(code->size() % 4, 6u % 4);  // padded Base64 after the six prefix characters
  for (char ch : code->substr(6)) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch)) || ch == '+' || ch == '/' || ch == '=');
  Decoded d = decode(*code);
  ASSERT_TRUE(d) << codeFaultName(d.fault);
  EXPECT_EQ(*d.payload, p);
  EXPECT_TRUE(d.message.empty());
  // Compact JSON: what is compressed is exactly the payload text without spaces.
  std::string json = *inflateRaw(*base64Decode(code->substr(6)), kMaxPayloadBytes);
  EXPECT_EQ(json, dumpCompact(payloadJson(p)));
  EXPECT_EQ(json.find(": "), std::string::npos);
}

TEST(LevelCode, DecodeAcceptsSpacesAndRefusesWhatIsNotACode) {
  setCurrentLang(Lang::It);
  const std::string good = chamberText(12, 8);
  // A name of the length that makes the Base64 end in padding.
  std::string name = "N";
  // Base64 of n bytes ends in padding exactly when n % 3 != 0, so the name grows until the
  // compressed size is not a multiple of 3. For example, 100 bytes gives 100 % 3 = 1 and two '='.
  while (deflateRaw("{\"v\":1,\"id\":\"S\",\"name\":\"" + name + "\",\"chambers\":[" + good + "]}")->size() % 3 == 0)
    name += "N";
  const std::string body = "{\"v\":1,\"id\":\"S\",\"name\":\"" + name + "\",\"chambers\":[" + good + "]}";
  const std::string code = codeOf(body);
  const std::string b64 = code.substr(6);
  std::string unpadded = b64;
  while (!unpadded.empty() && unpadded.back() == '=') unpadded.pop_back();
  ASSERT_NE(unpadded, b64) << "the sample must carry padding";
  std::string oneOver = unpadded;
  while (oneOver.size() % 4 != 1) oneOver += "A";
  std::string broken = b64;
  // '*' is outside the Base64 alphabet.
  broken[b64.size() / 2] = '*';
  std::string compressed = *deflateRaw(body);
  auto with = [](const std::string& json) { return codeOf(json); };
  auto payloadWith = [&](const std::string& fields) {
    return with("{" + fields + ",\"chambers\":[" + good + "]}");
  };

  // The prefix is case-sensitive and must open the trimmed text. A bare prefix decodes to no bytes
  // and fails at inflation. Truncated, trailing or uncompressed data fails as Deflate. A broken
  // sequence and an encoded surrogate fail as Utf8. v must be the number 1 (1.0 passes). id 7 is
  // accepted and read as "7", while empty, 0, false and null are refused. A payload with no
  // chamber left, after a 9-wide or a ragged one is dropped, gives NoChamber. A leading byte-order
  // mark is accepted.
  struct Case {
    std::string text;
    CodeFault fault;
  } cases[] = {
      {code, CodeFault::None},
      {"  \t" + code + " \r\n", CodeFault::None},
      {"\xC2\xA0" + code + "\xE2\x80\xA8", CodeFault::None},  // Unicode spaces around it
      {"VTLV1:" + b64.substr(0, 10) + "\n" + b64.substr(10, 7) + " \r\n " + b64.substr(17), CodeFault::None},
      {"VTLV1: " + b64, CodeFault::None},
      {"VTLV1:" + unpadded, CodeFault::None},
      {"vtlv1:" + b64, CodeFault::Prefix},
      {"VTLV2:" + b64, CodeFault::Prefix},
      {"x VTLV1:" + b64, CodeFault::Prefix},
      {b64, CodeFault::Prefix},
      {"", CodeFault::Prefix},
      {"VTLV1", CodeFault::Prefix},
      {"VTLV1:", CodeFault::Deflate},
      {"VTLV1:" + broken, CodeFault::Base64},
      {"VTLV1:" + b64.substr(0, 8) + "=" + b64.substr(8), CodeFault::Base64},
      {"VTLV1:" + b64.substr(0, 8) + "\xC3\xA9" + b64.substr(8), CodeFault::Base64},
      {"VTLV1:" + oneOver, CodeFault::Base64},  // a length no Base64 text has
      {"VTLV1:" + base64Encode(compressed.substr(0, compressed.size() - 3)), CodeFault::Deflate},
      {"VTLV1:" + base64Encode(compressed + "x"), CodeFault::Deflate},
      {"VTLV1:" + base64Encode(body), CodeFault::Deflate},
      {with("{\"v\":1,\"id\":\"\xC3\x28\"}"), CodeFault::Utf8},
      {with("{\"v\":1,\"id\":\"\xED\xA0\x80\"}"), CodeFault::Utf8},
      {with("{\"v\":1,"), CodeFault::Json},
      {with("[1]"), CodeFault::Version},
      {payloadWith("\"v\":\"1\",\"id\":\"S\""), CodeFault::Version},
      {payloadWith("\"v\":2,\"id\":\"S\""), CodeFault::Version},
      {payloadWith("\"id\":\"S\""), CodeFault::Version},
      {payloadWith("\"v\":1.0,\"id\":\"S\""), CodeFault::None},
      {payloadWith("\"v\":1"), CodeFault::Id},
      {payloadWith("\"v\":1,\"id\":\"\""), CodeFault::Id},
      {payloadWith("\"v\":1,\"id\":0"), CodeFault::Id},
      {payloadWith("\"v\":1,\"id\":false"), CodeFault::Id},
      {payloadWith("\"v\":1,\"id\":null"), CodeFault::Id},
      {payloadWith("\"v\":1,\"id\":7"), CodeFault::None},
      {with("{\"v\":1,\"id\":\"S\"}"), CodeFault::NoChamber},
      {with("{\"v\":1,\"id\":\"S\",\"chambers\":[" + chamberText(9, 8) + "]}"), CodeFault::NoChamber},
      {with("{\"v\":1,\"id\":\"S\",\"chambers\":[{\"rows\":[\"##########\",\"#########\",\"##########\",\"##########\","
            "\"##########\",\"##########\",\"##########\",\"##########\"]}]}"),
       CodeFault::NoChamber},
      {with("\xEF\xBB\xBF" + body), CodeFault::None},
  };
  for (const Case& k : cases) {
    Decoded d = decode(k.text);
    EXPECT_EQ(d.fault, k.fault) << k.text << " -> " << codeFaultName(d.fault);
    EXPECT_EQ(d.payload.has_value(), k.fault == CodeFault::None) << k.text;
    // Empty input gets its own message; any other fault gets the common refusal.
    if (k.fault != CodeFault::None) {
      EXPECT_EQ(d.message, k.text.empty() ? "Nessun codice di livello in quella immagine."
                                          : "Questo codice non contiene livelli di Vitrello.");
    }
  }
  EXPECT_EQ(decode(payloadWith("\"v\":1,\"id\":7")).payload->id, "7");
}

TEST(LevelCode, SanitizeCutsToFiftyBeforeDroppingWrongSizes) {
  std::string chambers;
  for (int i = 0; i < 60; ++i) {
    int w = (i == 3 || i == 55) ? 9 : 12;  // one wrong size inside the first 50, one after
    if (i == 7) w = maxWidth() + 1;
    std::string idField = ",\"id\":\"C" + std::to_string(i) + "\"";
    // Besides C3, chamber 7 is too wide, 11 is 7 rows high and 12 too high. Cutting first leaves
    // C0–C49, and dropping those four gives 46. Dropping first would have pulled C50–C53 into the
    // fifty.
    chambers += (i ? "," : "") + chamberText(w, i == 11 ? 7 : i == 12 ? maxHeight() + 1 : 8, idField);
  }
  Payload p = sanitize(Json::parse("{\"v\":1,\"id\":\"S\",\"chambers\":[" + chambers + "]}"));
  ASSERT_EQ(p.chambers.size(), 46u);
  EXPECT_EQ(p.chambers.front().id, "C0");
  EXPECT_EQ(p.chambers.back().id, "C49");
  for (const CustomChamber& c : p.chambers)
    for (const char* dropped : {"C3", "C7", "C11", "C12"}) EXPECT_NE(c.id, dropped);
  // The limits themselves are accepted.
  EXPECT_EQ(sanitize(Json::parse("{\"chambers\":[" + chamberText(maxWidth(), maxHeight()) + "," +
                                 chamberText(10, 8) + "," + "{\"rows\":[]}" + "]}"))
                .chambers.size(),
            2u);
}

TEST(LevelCode, SanitizeClampsMoversPlatesAndTexts) {
  std::string longName, longIntro;
  // 80 two-byte characters make 160 bytes; names are cut to 60 characters, which is 120 bytes.
  for (int i = 0; i < 80; ++i) longName += "à";
  for (int i = 0; i < 300; ++i) longIntro += "x";
  Json j = Json::parse(chamberText(12, 8, ",\"plates\":[{\"tile\":\"1\",\"timed\":2000},{\"tile\":\"2\",\"timed\":-5},"
                                          "{\"tile\":\"3\",\"timed\":450}],"
                                          "\"movers\":[{\"tile\":\"H\",\"dx\":30,\"dy\":-30,\"spd\":10,\"ph\":1.5,\"w\":12},"
                                          "{\"tile\":\"I\",\"dx\":-2,\"dy\":3,\"spd\":0,\"ph\":-1,\"w\":0},"
                                          "{\"tile\":\"J\",\"dx\":\"far\"}]"));
  j["name"] = longName;
  j["intro"] = longIntro;
  Payload p = sanitize(Json{{"id", "S"}, {"name", longName + "!"}, {"chambers", Json::array({j})}});
  ASSERT_EQ(p.chambers.size(), 1u);
  const CustomChamber& c = p.chambers[0];
  EXPECT_EQ(p.name, longName.substr(0, 120));  // 60 characters of two bytes each
  EXPECT_EQ(c.name, longName.substr(0, 120));
  EXPECT_EQ(c.intro.size(), 240u);
  // timed is clamped into [0, 900]: 2000 gives 900, -5 gives 0, and 450 stays.
  EXPECT_EQ(c.plates[0].timed, 900);
  EXPECT_EQ(c.plates[1].timed, 0);
  EXPECT_EQ(c.plates[2].timed, 450);
  struct Want {
    double dx, dy, spd, ph;
    int w;
  } want[] = {{24, -24, 4, 0.9, 8}, {-2, 3, 0.2, 0, 1}};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(c.movers[i].dx, want[i].dx);
    EXPECT_EQ(c.movers[i].dy, want[i].dy);
    EXPECT_EQ(c.movers[i].spd, want[i].spd);
    EXPECT_EQ(c.movers[i].ph, want[i].ph);
    EXPECT_EQ(c.movers[i].w, want[i].w);
  }
  EXPECT_TRUE(std::isnan(c.movers[2].dx));  // not a number: carried along, played as 0
  // The third mover has no dy, and it comes out as -4.
  EXPECT_EQ(c.movers[2].dy, -4);
}

TEST(LevelCode, HugeOrDeepPayloadsAreRefusedWithinBoundedMemory) {
  const std::string good = chamberText(12, 8);
  // A valid payload padded with an ignored field past the inflate cap.
  std::string padded = "{\"v\":1,\"id\":\"S\",\"pad\":\"" + std::string(kMaxPayloadBytes, 'a') + "\",\"chambers\":[" + good + "]}";
  // Three hundred megabytes of zeros from a few hundred kilobytes of code.
  std::string stream = zeroBomb(300);
  ASSERT_LT(stream.size(), 1u << 20);
  // Confirms that the repeated blocks inflate to exactly 3 MiB, so the 300 MB case fails at the
  // size cap, not from a broken stream.
  ASSERT_EQ(inflateRaw(zeroBomb(3), 4u << 20)->size(), 3u << 20);  // the stream is sound
  std::string bomb = std::string(kCodePrefix) + base64Encode(stream);
  // Ten thousand nested arrays and, below, 1.1 million elements both fail as Json, while nesting
  // 50 deep passes.
  std::string deep = "{\"v\":1,\"id\":\"S\",\"chambers\":[" + good + "],\"x\":" + std::string(10000, '[') +
                     std::string(10000, ']') + "}";
  std::string many = "{\"v\":1,\"id\":\"S\",\"chambers\":[" + good + "],\"x\":[0";
  for (int i = 0; i < 1100000; ++i) many += ",0";
  many += "]}";
  struct Case {
    std::string code;
    CodeFault fault;
  } cases[] = {{codeOf(padded), CodeFault::TooLarge},
               {bomb, CodeFault::TooLarge},
               {codeOf(deep), CodeFault::Json},
               {codeOf(many), CodeFault::Json}};
  for (const Case& k : cases) EXPECT_EQ(decode(k.code).fault, k.fault) << codeFaultName(k.fault);
  // Just inside the limits, the same shapes are fine.
  std::string shallow = "{\"v\":1,\"id\":\"S\",\"chambers\":[" + good + "],\"x\":" + std::string(50, '[') +
                        std::string(50, ']') + "}";
  EXPECT_TRUE(decode(codeOf(shallow)));
}

TEST(LevelCode, ReceivingMergesIntoOneSharedStructure) {
  Payload p{"SRC", "Arrivo", {fullChamber("K1"), fullChamber("K2"), fullChamber("K3")}};
  Structure own;
  own.id = "SRC";  // a personal structure with the same id is never matched
  own.name = "Mia";
  std::vector<Structure> list = {own};

  // The personal structure with the same id is ignored: a new shared structure is appended, with a
  // fresh id, sourceID "SRC", created 42, and 3 added, 0 updated.
  Received first = receiveInto(list, p, 42);
  ASSERT_EQ(first.structs.size(), 2u);
  const Structure& shared = first.structs[1];
  EXPECT_TRUE(shared.shared);
  EXPECT_EQ(shared.sourceID, "SRC");
  EXPECT_NE(shared.id, "SRC");
  EXPECT_EQ(shared.created, 42);
  EXPECT_EQ(first.result, (Reception{shared.id, "Arrivo", 3, 0}));

  Received second = receiveInto(first.structs, p, 43);
  ASSERT_EQ(second.structs.size(), 2u);
  // The same payload again matches the chambers by id: 3 updated, nothing added, and the creation
  // time stays 42.
  EXPECT_EQ(second.result, (Reception{shared.id, "Arrivo", 0, 3}));
  EXPECT_EQ(second.structs[1].created, 42);

  // One chamber, changed, under a new structure name; and one new chamber.
  CustomChamber changed = paint(p.chambers[1], 5, 5, 'x');
  Payload single{"SRC", "Rinominata", {changed}};
  Received third = receiveInto(second.structs, single, 44);
  // Only the changed chamber is updated, and the name follows the payload. Chambers the payload
  // leaves out stay in place.
  EXPECT_EQ(third.result, (Reception{shared.id, "Rinominata", 0, 1}));
  EXPECT_EQ(third.structs[1].name, "Rinominata");
  ASSERT_EQ(third.structs[1].chambers.size(), 3u);
  EXPECT_EQ(third.structs[1].chambers[1], changed);
  EXPECT_EQ(third.structs[1].chambers[0], p.chambers[0]);  // not carried, not removed

  Received fourth = receiveInto(third.structs, Payload{"SRC", "Rinominata", {fullChamber("K4")}}, 45);
  EXPECT_EQ(fourth.result, (Reception{shared.id, "Rinominata", 1, 0}));
  // A chamber with a new id is appended at the end, and the personal structure is untouched
  // throughout.
  EXPECT_EQ(fourth.structs[1].chambers.back().id, "K4");
  EXPECT_EQ(fourth.structs[0], own);
}

TEST(LevelCode, ASharedStructureAtFiftySkipsNewChambers) {
  Payload fifty{"SRC", "Piena", {}};
  for (int i = 0; i < 50; ++i) fifty.chambers.push_back(blank(10, 8, std::to_string(i)));
  Received r = receiveInto({}, fifty, 1);
  Payload more{"SRC", "Piena", {fullChamber("NEW1"), fifty.chambers[3], fullChamber("NEW2")}};
  Received again = receiveInto(r.structs, more, 2);
  // At fifty chambers both new ones are skipped, yet the known chamber 3 is still updated.
  EXPECT_EQ(again.result.added, 0);
  EXPECT_EQ(again.result.updated, 1);
  EXPECT_EQ(again.structs[0].chambers.size(), 50u);
}

TEST(LevelCode, AStructureOfFiftyOneArrivesWithItsFirstFifty) {
  Structure s;
  s.id = "BIG";
  s.name = "Grande";
  for (int i = 0; i < 50; ++i) s.chambers.push_back(blank(10, 8, std::to_string(i)));
  // Duplicating the last chamber makes 51. After encode and decode, the last of the fifty left is
  // still the chamber at index 49.
  s = duplicateChamber(s, 49);
  Decoded d = decode(*encode(payload(s)));
  ASSERT_TRUE(d);
  EXPECT_EQ(d.payload->chambers.size(), 50u);
  EXPECT_EQ(d.payload->chambers.back().id, s.chambers[49].id);
}

TEST(LevelCode, TheShelfSavesWhatItReceives) {
  test::TempStore ts;
  StructureShelf shelf(ts.store());
  shelf.load();
  Decoded d = decode(*encode(Payload{"SRC", "Da fuori", {fullChamber("R1")}}));
  ASSERT_TRUE(d);
  Reception r = shelf.receive(*d.payload);
  EXPECT_EQ(r.added, 1);
  // A reopened store and a fresh shelf find the received structure under the same id, with its
  // chamber unchanged.
  auto again = ts.reopen();
  StructureShelf next(*again);
  next.load();
  ASSERT_EQ(next.structs().size(), 1u);
  EXPECT_EQ(next.structs()[0].id, r.id);
  EXPECT_EQ(next.structs()[0].chambers[0], fullChamber("R1"));
}

}  // namespace
}  // namespace vt
