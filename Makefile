# The two commands a player or a developer needs: `make run` and `make test`.
JOBS ?= $(shell nproc)
ARGS ?=
# Extra configure flags; CI passes -DCMAKE_COMPILE_WARNING_AS_ERROR=ON.
CMAKE_FLAGS ?=

.PHONY: run serve test deps format-check test-deps tool-deps build test-asan test-tsan bench fuzz fuzz-campaign format clean

# What running the game needs; `make test` and the tools install the rest (scripts/deps/).
# The game plays against our own rankings service on localhost, stopped when the game ends.
run: deps
	cmake --preset default $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset default -j $(JOBS) --target ferlow ferlow-rankings
	bash scripts/rankings-service run ./build/default/app/ferlow $(ARGS)

serve: deps
	cmake --preset default $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset default -j $(JOBS) --target ferlow-rankings
	bash scripts/rankings-service serve

test: build
	ctest --preset default

deps:
	@bash scripts/install-deps run

test-deps:
	@bash scripts/install-deps run test

tool-deps:
	@bash scripts/install-deps run tools

# Everything, tests and benchmarks included.
build: test-deps
	cmake --preset default -DBUILD_TESTING=ON -DFERLOW_BENCH=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset default -j $(JOBS)

# ASan runs with intercept_tls_get_addr=0 (see CMakePresets.json): with glibc 2.36, GCC 12's
# LeakSanitizer reads a stale dynamic-TLS record of an exited thread and crashes at exit
# after a passing test ("Tracer caught signal 11", "DTLS ... at 0xd8f"). Leaks are still checked.
test-asan: test-deps
	cmake --preset asan -DBUILD_TESTING=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

test-tsan: test-deps
	cmake --preset tsan -DBUILD_TESTING=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset tsan -j $(JOBS) --target threaded-tests
	ctest --preset tsan

bench: build
	for b in build/default/bench/bench_*; do $$b --benchmark_repetitions=5 --benchmark_report_aggregates_only=true; done

fuzz: test-deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

# Every fuzz target at once for SECONDS seconds each; of the inputs that reach new code, the
# KEEP smallest per target join fuzz/corpus/<target>/ (all of them stay in build/fuzz/corpus/).
SECONDS ?= 600
KEEP ?= 20
fuzz-campaign: fuzz
	bash fuzz/campaign.sh build/fuzz $(SECONDS) $(KEEP)

format:
	git ls-files '*.cpp' '*.hpp' | xargs clang-format -i

format-check: test-deps
	git ls-files '*.cpp' '*.hpp' | xargs clang-format --dry-run --Werror

clean:
	rm -rf build
