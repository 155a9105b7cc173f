# Entry points: `make play` runs the game, `make test` builds and runs every test headless.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_ASAN_CLANG ?= build-asan-clang
BUILD_FUZZ ?= build-fuzz
CLANG      := -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: deps deps-clang build play test test-asan test-asan-gcc test-asan-clang fuzz soak bench clean

deps:
	@bash scripts/install-deps.sh

# clang and its sanitiser and libFuzzer runtimes, for the clang builds only.
deps-clang:
	@bash scripts/install-deps.sh --clang

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Without a display the bot plays level 1 from the start-up screen on a fresh preference file.
play: build
	@if [ -n "$$DISPLAY" ]; then \
	  $(BUILD)/app/tankgame; \
	else \
	  echo "No display: the bot plays level 1 headless, from the start-up screen through the menus."; \
	  rm -f $(BUILD)/play-prefs.json; \
	  $(BUILD)/app/tankgame --headless --autoplay 1 --seed 1 --prefs $(BUILD)/play-prefs.json; \
	fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(BUILD_ASAN)/build.ninja:
	cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTANK_SANITIZE=ON $(CMAKE_ARGS)

# Both compilers: clang's undefined-behaviour checks include float-cast-overflow, which gcc lacks.
test-asan: test-asan-gcc test-asan-clang

test-asan-gcc: deps $(BUILD_ASAN)/build.ninja
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

$(BUILD_ASAN_CLANG)/build.ninja:
	cmake -S . -B $(BUILD_ASAN_CLANG) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTANK_SANITIZE=ON $(CLANG) $(CMAKE_ARGS)

test-asan-clang: deps deps-clang $(BUILD_ASAN_CLANG)/build.ninja
	cmake --build $(BUILD_ASAN_CLANG) -j $(JOBS)
	cd $(BUILD_ASAN_CLANG) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# libFuzzer targets of fuzz/, every library instrumented; FUZZ_RUNS and FUZZ_SECONDS bound each run.
$(BUILD_FUZZ)/build.ninja:
	cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTANK_FUZZ=ON $(CLANG) \
	  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" $(CMAKE_ARGS)

fuzz: deps deps-clang $(BUILD_FUZZ)/build.ninja
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target $(patsubst fuzz/%.cpp,%,$(wildcard fuzz/fuzz_*.cpp))
	bash scripts/run-fuzz.sh $(BUILD_FUZZ)

# Each scene headless for a simulated hour of scripted driving, turning and firing (SOAK_SECONDS).
soak: build
	bash scripts/soak.sh $(BUILD)

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done
	@echo "== the bot's run of levels 1 to 5"; bash scripts/bench-autoplay.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_ASAN_CLANG) $(BUILD_FUZZ)
