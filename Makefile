# The two commands of the README. Each one installs what is missing,
# configures and builds; nothing else has to be done by hand.
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

PREFIX  ?= /usr/local

.PHONY: run test deps configure build install bench fuzz soak clean music

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/vitrello $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The program, its desktop entry, metainfo, icons and manual page under
# $(PREFIX) (DESTDIR is honoured for packaging).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

bench: build
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b"; done

# Composes the ten music tracks again into assets/Music (a few minutes).
music: configure
	@cmake --build $(BUILD) -j $(JOBS) --target vitrello-compose
	./$(BUILD)/vitrello-compose --out assets/Music

clean:
	rm -rf $(BUILD)

# A random player in the real window under Xvfb (keys, clicks, resizes over
# every screen), in both title modes; not part of `make test`.
SOAK_STEPS ?= 2000
soak: build
	sh scripts/soak.sh $(BUILD) $(SOAK_STEPS)
	sh scripts/soak.sh $(BUILD) $(SOAK_STEPS) --portalfun=1

# Fuzzing (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer);
# not part of `make test`. Every target runs FUZZ_TIME seconds in turn (all of
# them, or those named in FUZZ_TARGETS); findings land in $(FUZZ_BUILD).
FUZZ_BUILD ?= $(BUILD)-fuzz
FUZZ_TIME  ?= 180
FUZZ_TARGETS ?=
fuzz: deps
	@bash scripts/install-deps.sh --fuzz
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVITRELLO_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	sh scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_TIME) $(FUZZ_TARGETS)
