# The everyday commands. Each installs missing Debian packages first: run,
# install and package only what building and running the game need, the
# others the test tools too.
#   make run     build and start the game
#   make test    everything CI runs: the format check, a short fuzz pass, the
#                tests under the address and undefined-behaviour sanitizers,
#                the package's checks, and the tests in a plain build
#   make check   just the tests, for a quick round while working
#   make bench   the benchmarks (see bench/README.md)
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

.PHONY: run test check format-check sanitize fuzz fuzz-build fuzz-quiet bench build build-tests deps test-deps \
	clean install uninstall package package-check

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
	scripts/with-test-env ctest --preset $(PRESET)

# The plain tests run last, so their summary closes the output.
test: test-deps
	$(MAKE) --no-print-directory format-check
	$(MAKE) --no-print-directory fuzz-quiet FUZZ_SECONDS=$(TEST_FUZZ_SECONDS)
	$(MAKE) --no-print-directory sanitize
	$(MAKE) --no-print-directory package-check
	$(MAKE) --no-print-directory check

format-check: test-deps
	@scripts/check-format

sanitize: test-deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan
	scripts/with-test-env ctest --preset asan

FUZZ_RUN = build/fuzz/tests/store/high_score_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	  build/fuzz/corpus tests/store/corpus

fuzz-build: test-deps
	cmake --preset fuzz >/dev/null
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
	scripts/with-test-env bench/run

# The game alone, optimised, configured for PREFIX so that on Debian a /usr
# prefix gets the multiarch library folder.
install: deps
	cmake --preset release -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build --preset release
	DESTDIR="$(DESTDIR)" cmake --install build/release

# Removes the files the last make install listed in its manifest (with
# DESTDIR in their paths, if it had one), then the game's own folders that
# are left empty; the folders it shares with others stay.
INSTALL_MANIFEST = build/release/install_manifest.txt
uninstall:
	@test -f $(INSTALL_MANIFEST) || { echo "make uninstall: $(INSTALL_MANIFEST) is missing: nothing was installed from this tree" >&2; exit 1; }
	xargs -r -d '\n' rm -f -- <$(INSTALL_MANIFEST)
	@xargs -r -d '\n' -n 1 dirname <$(INSTALL_MANIFEST) | grep -E '/pentaro$$' | sort -u | xargs -r -d '\n' rmdir --ignore-fail-on-non-empty --
	@echo "the $$(wc -l <$(INSTALL_MANIFEST)) files listed in $(INSTALL_MANIFEST) are removed"

# Debian's build flags with all its hardening (only +all adds -z now); a
# distributor names themselves with MAINTAINER="Name <address>".
package: deps
	eval "$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)" && \
	  cmake --preset package $(if $(MAINTAINER),"-DPENTARO_MAINTAINER=$(MAINTAINER)") >/dev/null
	cmake --build --preset package
	cd build/package && cpack

# lintian and the package's Depends.
package-check: package test-deps
	scripts/check-package build/package/package/pentaro_*.deb

clean:
	rm -rf build
