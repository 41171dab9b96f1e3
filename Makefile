# The everyday commands. Each installs missing Debian packages first: run,
# install and package only what building and running the game need, the
# others the test tools too.
#   make run     build and start the game
#   make test    everything CI runs, side by side: the format check, a short
#                fuzz pass, the tests under the address and undefined-behaviour
#                sanitizers, the sound's and the store's tests under the thread
#                sanitizer, the package's checks, a second build of the
#                package that must give the same bytes, and the tests in a
#                plain build; each stage's log is kept in build/logs
#   make check   just the tests, for a quick round while working
#   make test-on make test of this tree inside a root of the other of Debian
#                12 and 13, kept in /var/cache/pentaro/roots (DEBIAN=12, 13 or
#                testing names the release)
#   make bench   the benchmarks (see bench/README.md)
#   make under-load  the slow desktop tests UNDER_LOAD_RUNS times each (default
#                20) with every core busy, counting the passes (scripts/under-load);
#                with SUITE=1 the whole make test UNDER_LOAD_RUNS times (default 5)
#                beside a second clone's make test over and over
#   make fuzz    fuzz the high-score reader for FUZZ_SECONDS (default 300)
#   make install install the game under PREFIX (default /usr/local), honouring DESTDIR
#   make uninstall  remove what the last make install of this tree put in place
#   make package build the Debian package into build/package/package
#                (MAINTAINER="Name <address>" names its maintainer)
PRESET ?= $(if $(CI),ci,dev)
FUZZ_SECONDS ?= 300
# A short pass inside make test; a long one is make fuzz.
TEST_FUZZ_SECONDS ?= 30
PREFIX ?= /usr/local
# The release make test-on runs in: by default the other of 12 and 13.
DEBIAN ?= other
# The times in the package are the last commit's, so that two builds of one
# commit give the same bytes; a distributor may set it to their own.
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)

# What the machine holds: its cores, and its free memory at about 700 MB a
# compiler (a few builds run at once in make test; ninja knows nothing of the
# others). Each suite runs half as many tests at once as there are cores,
# from 2 to 8: the slow ones wait more than they compute.
CORES = $(shell nproc 2>/dev/null || echo 2)
BUILD_SLOTS = $(shell awk -v cores=$(CORES) '/^MemAvailable:/ { m = int($$2 / 700000); \
	j = cores + 2; if (m < j) j = m; if (j < 2) j = 2; print j }' /proc/meminfo)
TEST_JOBS ?= $(shell n=$$(( $(CORES) / 2 )); [ $$n -lt 2 ] && n=2; [ $$n -gt 8 ] && n=8; echo $$n)

.PHONY: run test check format-check sanitize sanitize-build fuzz fuzz-build fuzz-quiet bench build build-tests \
	deps test-deps test-on clean install uninstall package package-again package-check suite tsan tsan-build

deps:
	@scripts/install-deps

test-deps:
	@scripts/install-deps --tests

# The game alone; build-tests adds the tests to the same build folder.
build: deps
	cmake --preset $(PRESET) -DPENTARO_BUILD_TESTS=OFF >/dev/null
	cmake --build --preset $(PRESET)

build-tests: test-deps
	cmake --preset $(PRESET) -DPENTARO_BUILD_TESTS=ON >/dev/null
	cmake --build --preset $(PRESET)

run: build
	build/$(PRESET)/bin/pentaro

check: build-tests
	$(MAKE) --no-print-directory suite

# The tests of a build already made.
suite:
	scripts/with-test-env ctest --preset $(PRESET) -j $(TEST_JOBS)

# The stages run side by side (scripts/stage keeps each one's output in
# build/logs/STAGE.log and says a line when it ends); the plain suite's output
# closes the run, or scripts/stages-report names the first failure.
TEST_LOGS = build/logs
STAGE = scripts/stage $(TEST_LOGS)
# The builds not waited for by a suite, and the checks that are not tests,
# give way to those that are.
BACKGROUND = nice -n 10 env CMAKE_BUILD_PARALLEL_LEVEL=$$(( $(BUILD_SLOTS) / 10 + 1 ))
FOREGROUND = env CMAKE_BUILD_PARALLEL_LEVEL=$$(( $(BUILD_SLOTS) * 2 / 5 + 1 ))
SUBMAKE = $(MAKE) --no-print-directory
TEST_STAGES = stage-format stage-fuzz stage-asan stage-tsan stage-package-check stage-reproducible stage-plain

test: test-deps
	@rm -rf $(TEST_LOGS)
	@echo "make test: $(words $(TEST_STAGES)) stages side by side, their logs in $(TEST_LOGS)/"
	@$(SUBMAKE) -k -j $(words $(TEST_STAGES) x x x) $(TEST_STAGES); status=$$?; \
	  scripts/stages-report $(TEST_LOGS) || exit 1; \
	  [ $$status -eq 0 ] || { echo "make test: FAILED (make's status $$status)"; exit $$status; }
	@cat $(TEST_LOGS)/plain.log

stage-format:
	@$(STAGE) format nice -n 10 $(SUBMAKE) format-check
stage-fuzz:
	@$(STAGE) fuzz $(BACKGROUND) $(SUBMAKE) fuzz-quiet FUZZ_SECONDS=$(TEST_FUZZ_SECONDS)
stage-asan-build:
	@$(STAGE) asan-build $(FOREGROUND) $(SUBMAKE) sanitize-build
stage-asan: stage-asan-build
	@$(STAGE) asan $(SUBMAKE) suite PRESET=asan
stage-tsan-build:
	@$(STAGE) tsan-build $(FOREGROUND) $(SUBMAKE) tsan-build
stage-tsan: stage-tsan-build
	@$(STAGE) tsan $(SUBMAKE) tsan-suite
# The two builds of the package under different umasks, a Debian 13 user's
# and root's: the checks see a package built with group-writable defaults,
# and the comparison that its bytes do not depend on the umask.
UMASK = sh -c 'umask $$0 && exec "$$@"'
stage-package:
	@$(STAGE) package $(BACKGROUND) $(UMASK) 0002 $(SUBMAKE) package
stage-package-check: stage-package
	@$(STAGE) package-check nice -n 10 scripts/check-package build/package/package/pentaro_*.deb
stage-package-again:
	@$(STAGE) package-again $(BACKGROUND) $(UMASK) 0022 $(SUBMAKE) package-again
stage-reproducible: stage-package stage-package-again
	@$(STAGE) reproducible scripts/compare-packages build/package/package/pentaro_*.deb \
	  $(AGAIN_DIR)/build/package/package/pentaro_*.deb
stage-plain-build:
	@$(STAGE) plain-build $(FOREGROUND) $(SUBMAKE) build-tests
stage-plain: stage-plain-build
	@$(STAGE) plain $(SUBMAKE) suite

format-check: test-deps
	@scripts/check-format

sanitize: sanitize-build
	$(MAKE) --no-print-directory suite PRESET=asan

sanitize-build: test-deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan

FUZZ_RUN = build/fuzz/tests/store/high_score_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	  build/fuzz/corpus tests/store/corpus

# ThreadSanitizer's runtime (GCC 12's) stops with "unexpected memory mapping"
# on kernels that randomise more than 28 bits of the address space
# (vm.mmap_rnd_bits); the suite runs without that randomisation where the
# kernel lets it go (a container may not).
NO_ASLR = $(shell setarch --addr-no-randomize true 2>/dev/null && echo setarch --addr-no-randomize)

tsan: tsan-build
	$(MAKE) --no-print-directory tsan-suite

tsan-build: test-deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan

tsan-suite:
	$(NO_ASLR) scripts/with-test-env ctest --preset tsan -j $(TEST_JOBS)

# The fuzzer's compiler: clang 19 where the release has it (Debian 12 and
# 13), else the newest clang installed (scripts/install-deps chooses it so
# on Debian testing).
FUZZ_CXX = $(shell for v in 19 $$(ls /usr/bin | sed -n 's/^clang++-\([0-9][0-9]*\)$$/\1/p' | sort -rn); do \
	  command -v clang++-$$v >/dev/null && echo clang++-$$v && break; done)

fuzz-build: test-deps
	cmake --preset fuzz $(if $(FUZZ_CXX),-DCMAKE_CXX_COMPILER=$(FUZZ_CXX)) >/dev/null
	cmake --build --preset fuzz
	mkdir -p build/fuzz/corpus

fuzz: fuzz-build
	$(FUZZ_RUN)

# The same, with the fuzzer's chatter kept in a log unless it finds something.
fuzz-quiet: fuzz-build
	@echo "fuzzing the high-score reader for $(FUZZ_SECONDS) s"
	@$(FUZZ_RUN) >build/fuzz/fuzz.log 2>&1 || { tail -n 60 build/fuzz/fuzz.log; exit 1; }
	@grep -E '^(Done|stat::number_of_executed_units)' build/fuzz/fuzz.log

bench: test-deps
	cmake --preset bench >/dev/null
	cmake --build --preset bench
	PENTARO_TEST_SPEECH_OUTPUT=sink scripts/with-test-env bench/run

# A benchmark of the desktop tests on a busy machine, not a stage of make test:
# it takes about half an hour and keeps every core busy meanwhile.
UNDER_LOAD_RUNS ?= $(if $(SUITE),5,20)
.PHONY: under-load
under-load: $(if $(SUITE),test-deps,build-tests)
	PRESET=$(PRESET) scripts/under-load $(if $(SUITE),suite) $(UNDER_LOAD_RUNS)

# The game alone, optimised, configured for PREFIX so that on Debian a /usr
# prefix gets the multiarch library folder; scripts/install notes for make
# uninstall which folders the install made, and says how to start the game.
install: deps
	cmake --preset release -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build --preset release
	scripts/install build/release "$(DESTDIR)" "$(PREFIX)"

# Removes the files the last make install listed in its manifest (under its
# DESTDIR, if it had one), then the folders that install made and the game's
# own, once empty; the folders that were there before stay. Each kind is
# named (scripts/uninstall).
uninstall:
	@scripts/uninstall build/release

# Debian's build flags with all its hardening (only +all adds -z now); a
# distributor names themselves with MAINTAINER="Name <address>". CPack gives
# the archive's members the umask's modes (rw-rw-r-- for a user of Debian
# 13): under 0022 they are the same for every builder. (The files' and
# folders' own modes are set by the install rules, dist/CMakeLists.txt.)
package: deps
	eval "$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)" && \
	  cmake --preset package $(if $(MAINTAINER),"-DPENTARO_MAINTAINER=$(MAINTAINER)") >/dev/null
	cmake --build --preset package
	cd build/package && umask 0022 && $(if $(SOURCE_DATE_EPOCH),SOURCE_DATE_EPOCH=$(SOURCE_DATE_EPOCH)) cpack

# The same package built again from a copy of the tree in another folder,
# to tell that the build's folder and time leave no trace in it.
AGAIN_DIR = build/package-again/copy-of-the-tree
package-again: deps
	rm -rf $(AGAIN_DIR) && mkdir -p $(AGAIN_DIR)
	tar -c --exclude=./build --exclude=./.git . | tar -x -C $(AGAIN_DIR)
	$(MAKE) --no-print-directory -C $(AGAIN_DIR) package SOURCE_DATE_EPOCH=$(SOURCE_DATE_EPOCH)

test-on:
	@scripts/test-on $(DEBIAN)

# lintian and the package's Depends.
package-check: package test-deps
	scripts/check-package build/package/package/pentaro_*.deb

clean:
	rm -rf build
