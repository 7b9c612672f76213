#!/usr/bin/env bash
# Each deliverable carries its own FFTW: no FFTW library to load at run time, no FFTW symbol exported
# into the host's process, and FFTW's code inside.
#   usage: fftw_linked_in.sh FILE...
set -euo pipefail

failed=0
for file in "$@"; do
    libraries="$(ldd "$file")"
    exported="$(nm -D --defined-only "$file")"
    own="$(nm --defined-only "$file")"

    if grep -i fftw <<< "$libraries"; then
        echo "$file: loads FFTW at run time" >&2
        failed=1
    fi
    if grep -i fftw <<< "$exported"; then
        echo "$file: exports FFTW symbols" >&2
        failed=1
    fi
    if ! grep -qE ' [Tt] fftwf_execute_dft_r2c$' <<< "$own"; then
        echo "$file: holds no FFTW of its own" >&2
        failed=1
    fi
done

((failed == 0)) && echo "FFTW linked in and private: $*"
exit "$failed"
