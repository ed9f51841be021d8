# The two commands a newcomer needs: `make run` and `make test`. Both install what is missing.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: deps build test bench run clean asan

deps:
	@bash scripts/install-deps

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

test: build
	@ctest --preset default -j $(JOBS)

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@cd build-asan && QT_QPA_PLATFORM=offscreen TZ=Europe/Berlin VANTIRO_NETWORKS=127.0.0.0/24 ctest -j $(JOBS) --output-on-failure

bench: deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS)
	@bash scripts/run-benchmarks build-bench

run: build
	@bash scripts/run-demo $(BUILD_DIR)

clean:
	rm -rf build build-bench build-asan
