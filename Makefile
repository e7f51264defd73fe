# The README's Quick start: `make run` starts Tavrine, `make test` runs every test.
# Both install what is missing from Debian's packages first, then configure and build.

JOBS ?= $(shell nproc)
PRESET ?= dev
BUILD_DIR := build/$(PRESET)

.PHONY: run test deps build bench coldstart clean

# Builds only the application (not the test programs) before starting it.
run: deps
	cmake --preset $(PRESET)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target tavrine
	$(BUILD_DIR)/tavrine

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

build: deps
	cmake --preset $(PRESET)
	cmake --build $(BUILD_DIR) -j $(JOBS)

deps:
	@scripts/install-deps.sh

# Both benchmark programs, optimised; BENCH_ARGS go to both (e.g. --benchmark_format=json, whose
# report is all the standard output carries).
bench: deps
	cmake --preset release
	cmake --build build/release -j $(JOBS) --target tavrine_bench tavrine_ui_bench
	build/release/tavrine_bench $(BENCH_ARGS)
	build/release/tavrine_ui_bench $(BENCH_ARGS)

# Exec to first mapped window of Tavrine (without and with a large document) against a Qt hello world.
RUNS ?= 12
coldstart: deps
	JOBS=$(JOBS) scripts/coldstart.sh $(RUNS)

clean:
	rm -rf build
