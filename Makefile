# The two everyday commands. Each installs missing Debian packages first.
#   make run    build and start the game
#   make test   build and run every test (starts its own X server and sound server)
PRESET ?= $(if $(CI),ci,dev)

.PHONY: run test build deps clean

deps:
	@scripts/install-deps

build: deps
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET)

run: build
	build/$(PRESET)/bin/pentaro

test: build
	scripts/with-test-env ctest --preset $(PRESET)

clean:
	rm -rf build
