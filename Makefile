# The two commands a player or a developer needs: `make run` and `make test`.
JOBS ?= $(shell nproc)
ARGS ?=
# Extra configure flags; CI passes -DCMAKE_COMPILE_WARNING_AS_ERROR=ON.
CMAKE_FLAGS ?=

.PHONY: run serve web run-web test-web test deps format-check test-deps tool-deps build test-asan test-tsan bench fuzz fuzz-campaign format clean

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

# The browser build in build/web/: emscripten and the libraries it links come from Debian
# (scripts/web-toolchain builds them once per machine into a cache outside the tree). CI's
# warnings-as-errors holds here too: clang sees a few things GCC does not.
web: deps
	bash scripts/web-toolchain
	NODE_PATH=/usr/share/nodejs cmake --preset web $(CMAKE_FLAGS) >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS) --target ferlow
	bash web/assemble build/web-cmake/app build/web

# The browser build played in Debian's Chromium (headless, on a phone's screen) against our
# service: tests/browser/run.mjs, driven by playwright-core from npm (tests/browser/package.json).
test-web: web
	cmake --preset default $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset default -j $(JOBS) --target ferlow-rankings
	cd tests/browser && npm ci --no-audit --no-fund --loglevel=error
	node tests/browser/run.mjs --service build/default/server/ferlow-rankings --web build/web \
	  --work build/browser-tests --pictures build/browser-tests/pictures

# The browser build served by our rankings service on http://localhost:PORT (a secure context,
# so the threads and the offline start work), until Ctrl+C.
PORT ?= 8080
run-web: web
	cmake --preset default $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset default -j $(JOBS) --target ferlow-rankings
	bash scripts/rankings-service web build/web $(PORT)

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
