# The two commands a newcomer needs: `make run` and `make test`. Both install what is missing.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build test bench run clean asan package fuzz

deps:
	@bash scripts/install-deps

configure: deps
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default -j $(JOBS)

test: build
	@ctest --preset default -j $(JOBS)

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@cd build-asan && QT_QPA_PLATFORM=offscreen TZ=Europe/Berlin VANTIRO_NETWORKS=127.0.0.0/24 ctest -j $(JOBS) --output-on-failure

# The Debian package, into the build folder.
package: build
	@cd $(BUILD_DIR) && cpack

bench: deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS)
	@bash scripts/run-benchmarks build-bench

# Fuzzes every reader of outside bytes for a bounded time (FUZZ_SECONDS each); `make test`
# replays the committed inputs of each.
fuzz:
	@JOBS=$(JOBS) bash scripts/run-fuzz

# The demo needs only the programs it starts; the test programs are built by `make test`.
run: configure
	@cmake --build --preset default -j $(JOBS) --target vantiro_app vantiro-terminal vantiro
	@bash scripts/run-demo $(BUILD_DIR)

clean:
	rm -rf build build-bench build-asan build-fuzz
