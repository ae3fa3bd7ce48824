# shellcheck shell=bash
# Compiler-cache entries keyed by paths relative to the checkout, so that another clone or worktree of the
# project (CI's fresh clone, a second branch) reuses what this one compiled. Sourced from the checkout's root.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
