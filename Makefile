# Thin wrapper over CMake: `make run` builds (Release) and starts vrnchess,
# `make test` builds and runs every test, `make fuzz` builds the fuzz
# targets with clang and runs them all at once for FUZZ_SECONDS each.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 600

.PHONY: all build run test fuzz clean

all: build

build:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/bin/vrnchess

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

fuzz:
	FUZZ_SECONDS=$(FUZZ_SECONDS) tests/fuzz/run_fuzzers.sh

clean:
	rm -rf $(BUILD_DIR) build-fuzz
