#!/usr/bin/env bash
# scripts/test and scripts/fuzz with their steps stubbed: each script, copied into a small tree of
# its own beside stub scripts (install-deps, test-thread-safety, test-replays, test-windows) and with stub
# programs first on the PATH (cmake, ctest, dpkg-query, the fuzz harnesses), must run its steps in
# order, stop with a non-zero exit at the first step that fails, and scripts/fuzz must fail when it
# ran fewer harnesses than fuzz/ holds.
# Run: script_steps_test.sh REPOSITORY
set -uo pipefail

if [ $# -ne 1 ] || [ ! -f "$1/scripts/test" ]; then
  echo "usage: $0 REPOSITORY" >&2
  exit 2
fi
repository=$(cd "$1" && pwd)

work=$(mktemp -d) || exit 2
[ -d "$work" ] || exit 2
trap 'rm -rf "$work"' EXIT

# A stub step: notes its name (the name it is called by) in $STUB_LOG, and fails when $STUB_FAIL
# names it.
stub="$work/stub"
cat >"$stub" <<'STUB'
#!/usr/bin/env bash
step=$(basename "$0")
echo "$step" >>"$STUB_LOG"
[ "${STUB_FAIL:-}" != "$step" ]
STUB
chmod +x "$stub"

# The tree: the two scripts as they are, their helper scripts stubbed, fuzz/ with two harnesses
# and the shared support source.
tree="$work/tree"
mkdir -p "$tree/scripts" "$tree/fuzz" "$work/bin"
cp "$repository/scripts/test" "$repository/scripts/fuzz" "$tree/scripts/"
for step in install-deps test-thread-safety test-replays test-windows; do
  cp "$stub" "$tree/scripts/$step"
done
touch "$tree/fuzz/fuzz_alpha.cpp" "$tree/fuzz/fuzz_beta.cpp" "$tree/fuzz/fuzz_support.cpp"

# Programs: ctest a stub step; dpkg-query finds clang 14 and its runtimes installed; cmake is a
# configure or a build step, and the fuzz build makes the harnesses named in $STUB_HARNESSES where
# the fuzz build puts them, each a stub step of its own.
cp "$stub" "$work/bin/ctest"
cat >"$work/bin/dpkg-query" <<'DPKG_QUERY'
#!/usr/bin/env bash
printf 'install ok installed'
DPKG_QUERY
cat >"$work/bin/cmake" <<CMAKE
#!/usr/bin/env bash
step=cmake-configure
if [ "\$1" = --build ]; then
  step=cmake-build
  if [ "\$2" = "$tree/build/fuzz" ]; then
    mkdir -p "\$2/fuzz"
    for harness in \${STUB_HARNESSES:-}; do cp "$stub" "\$2/fuzz/\$harness"; done
  fi
fi
echo "\$step" >>"\$STUB_LOG"
[ "\${STUB_FAIL:-}" != "\$step" ]
CMAKE
chmod +x "$work/bin/dpkg-query" "$work/bin/cmake"

passed=0
failed=0

# lf_case NAME EXPECTED_EXIT EXPECTED_STEPS SCRIPT [VAR=VALUE...]: runs the script with the
# variables set and checks that it exits as expected (0 or non-zero) after exactly these steps.
lf_case() {
  local name=$1 expected_exit=$2 expected_steps=$3 script=$4
  shift 4
  local log="$work/steps"
  : >"$log"
  rm -rf "$tree/build"
  env -u STUB_FAIL -u STUB_HARNESSES -u MRW_TEST_WINDOWS STUB_LOG="$log" PATH="$work/bin:$PATH" "$@" \
    "$tree/scripts/$script" >"$work/output" 2>&1
  local status=$?
  local steps
  steps=$(paste -sd' ' "$log")
  local problems=""
  if [ "$expected_exit" = 0 ] && [ "$status" -ne 0 ]; then problems="exited $status"; fi
  if [ "$expected_exit" != 0 ] && [ "$status" -eq 0 ]; then problems="exited 0"; fi
  if [ "$steps" != "$expected_steps" ]; then problems="${problems:+$problems; }steps '$steps', not '$expected_steps'"; fi
  if [ -z "$problems" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED $name: $problems"
    sed 's/^/  | /' "$work/output"
  fi
}

# scripts/test: every step in order, and a failing step ends the run there with a failure (CTest's
# too when it is the last step, without Windows).
all="install-deps test-thread-safety cmake-configure cmake-build ctest test-replays test-windows"
linux="${all% test-windows}"
lf_case "test: all steps pass" 0 "$all" test
lf_case "test: Windows left out" 0 "$linux" test MRW_TEST_WINDOWS=0
lf_case "test: ctest fails, Windows left out" 1 "${linux% test-replays}" test MRW_TEST_WINDOWS=0 STUB_FAIL=ctest
steps=""
for step in $all; do
  steps="${steps:+$steps }$step"
  lf_case "test: $step fails" 1 "$steps" test STUB_FAIL="$step"
done

# scripts/fuzz: each harness of fuzz/ runs; a finding, a harness not built or a failing step fails.
built="install-deps cmake-configure cmake-build"
both="fuzz_alpha fuzz_beta"
lf_case "fuzz: both harnesses clean" 0 "$built $both" fuzz STUB_HARNESSES="$both"
lf_case "fuzz: a finding" 1 "$built $both" fuzz STUB_HARNESSES="$both" STUB_FAIL=fuzz_alpha
lf_case "fuzz: one harness not built" 1 "$built fuzz_beta" fuzz STUB_HARNESSES=fuzz_beta
lf_case "fuzz: no harness built" 1 "$built" fuzz
lf_case "fuzz: install-deps fails" 1 "install-deps" fuzz STUB_HARNESSES="$both" STUB_FAIL=install-deps
lf_case "fuzz: configure fails" 1 "install-deps cmake-configure" fuzz STUB_HARNESSES="$both" \
  STUB_FAIL=cmake-configure
lf_case "fuzz: build fails" 1 "$built" fuzz STUB_HARNESSES="$both" STUB_FAIL=cmake-build

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
