# The two commands of the README. Each one installs what is missing,
# configures and builds; nothing else has to be done by hand.
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test deps configure build bench fuzz clean music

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

bench: build
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b"; done

# Composes the ten music tracks again into assets/Music (a few minutes).
music: configure
	@cmake --build $(BUILD) -j $(JOBS) --target vitrello-compose
	./$(BUILD)/vitrello-compose --out assets/Music

clean:
	rm -rf $(BUILD)
