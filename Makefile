# Thin wrapper over CMake: `make run` builds (Release) and starts vrnchess,
# `make test` builds and runs every test, `make install` puts vrnchess and
# vrnlite into PREFIX/bin, `make fuzz` builds the fuzz targets with clang and
# runs them all at once for FUZZ_SECONDS each.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 600
PREFIX ?= /usr/local

.PHONY: all build configure run test install fuzz clean

all: build

configure:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the program: a player need not wait for the test suite.
run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target vrnchess
	./$(BUILD_DIR)/bin/vrnchess

# The tests that could not run (a peer or GoogleTest missing) are listed
# with the reason after CTest's summary.
test: build
	@status=0; ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) --output-junit ctest-results.xml || status=$$?; \
	tests/skipped_tests.sh $(BUILD_DIR); exit $$status

install:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS) --target vrnchess vrnlite
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

fuzz:
	FUZZ_SECONDS=$(FUZZ_SECONDS) tests/fuzz/run_fuzzers.sh

clean:
	rm -rf $(BUILD_DIR) build-fuzz
