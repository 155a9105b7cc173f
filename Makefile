# Entry points: `make play` runs the game, `make test` builds and runs every test headless.
BUILD      ?= build
BUILD_ASAN ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: deps build play test test-asan bench clean

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

play: build
	@if [ -n "$$DISPLAY" ]; then \
	  $(BUILD)/app/tankgame; \
	else \
	  echo "No display: running a short headless demo (drive toward the target tank and fire)."; \
	  $(BUILD)/app/tankgame --headless --seconds 10 --input scripts/demo-input.txt \
	    --watch Player_Tank/MainBody,Target_Tank --report $(BUILD)/demo-report.json && \
	  echo "Report written to $(BUILD)/demo-report.json"; \
	fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(BUILD_ASAN)/build.ninja:
	cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTANK_SANITIZE=ON $(CMAKE_ARGS)

test-asan: deps $(BUILD_ASAN)/build.ninja
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(BUILD_ASAN)
