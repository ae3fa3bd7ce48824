# A private Firebird server on 127.0.0.1 for the tests (sourced by scripts/test).
# fbserver_start FOLDER exports KQ_FB_SERVER_HOST, KQ_FB_SERVER_PORT, KQ_FB_SERVER_PASSWORD and
# KQ_FB_SERVER_DIR (a folder the server may create databases in); fbserver_stop ends it by PID.

FBSERVER_PID=""

fbserver_start() {
  return 1
}

fbserver_stop() {
  [ -n "$FBSERVER_PID" ] || return 0
  kill "$FBSERVER_PID" 2>/dev/null || true
}
