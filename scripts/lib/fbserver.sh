# A private Firebird server on 127.0.0.1 for the tests (sourced by scripts/test).
# fbserver_start FOLDER exports KQ_FB_SERVER_HOST, KQ_FB_SERVER_PORT, KQ_FB_SERVER_PASSWORD and
# KQ_FB_SERVER_DIR (a folder the server may create databases in); fbserver_stop ends it by PID.
# The server has its own configuration, security database and lock folder inside FOLDER, listens on a free
# port of the loopback interface only, and knows only SYSDBA with a password made up for this run.

FBSERVER_PID=""
FBSERVER_FIREBIRD_LIB=/usr/lib/x86_64-linux-gnu/firebird/3.0
FBSERVER_SECURITY_SQL=/usr/share/firebird/3.0/security.sql

fbserver_fail() {
  echo "fbserver: $*" >&2
  fbserver_stop
  return 1
}

fbserver_free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Runs isql-fb on the embedded engine with the private configuration.
fbserver_isql() {
  FIREBIRD="$FBSERVER_ROOT" FIREBIRD_LOCK="$FBSERVER_ROOT/lock" isql-fb -q -user SYSDBA "$@"
}

fbserver_start() {
  local folder="$1" port password intl
  [ -x /usr/sbin/firebird ] || { echo "fbserver: /usr/sbin/firebird is not installed" >&2; return 1; }
  command -v isql-fb >/dev/null || { echo "fbserver: isql-fb is not installed" >&2; return 1; }
  [ -r "$FBSERVER_SECURITY_SQL" ] || { echo "fbserver: $FBSERVER_SECURITY_SQL is missing" >&2; return 1; }
  fbserver_stop

  rm -rf "$folder" && mkdir -p "$folder/intl" "$folder/lock" "$folder/databases" || return 1
  FBSERVER_ROOT="$(cd "$folder" && pwd)" || return 1
  port="$(fbserver_free_port)" || { echo "fbserver: no free port" >&2; return 1; }
  password="$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)"
  [ ${#password} -ge 12 ] || { echo "fbserver: could not make a password" >&2; return 1; }

  # The character-set library must be a real copy: through a symlink every non-builtin set is "not installed".
  intl="$FBSERVER_FIREBIRD_LIB/intl"
  cp --dereference "$intl/libfbintl.so" "$intl/fbintl.conf" "$FBSERVER_ROOT/intl/" || return 1
  [ -r "$FBSERVER_FIREBIRD_LIB/firebird.msg" ] && cp --dereference "$FBSERVER_FIREBIRD_LIB/firebird.msg" "$FBSERVER_ROOT/"
  # No -p on the command line: with it the server ignores RemoteBindAddress and listens everywhere.
  cat >"$FBSERVER_ROOT/firebird.conf" <<CONF || return 1
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $FBSERVER_ROOT/security3.fdb
CONF

  echo "create database '$FBSERVER_ROOT/security3.fdb';" | fbserver_isql >"$FBSERVER_ROOT/setup.log" 2>&1 &&
    fbserver_isql -i "$FBSERVER_SECURITY_SQL" "$FBSERVER_ROOT/security3.fdb" >>"$FBSERVER_ROOT/setup.log" 2>&1 &&
    echo "create or alter user SYSDBA password '$password';" |
    fbserver_isql "$FBSERVER_ROOT/security3.fdb" >>"$FBSERVER_ROOT/setup.log" 2>&1 ||
    { echo "fbserver: could not build the security database (see $FBSERVER_ROOT/setup.log)" >&2; return 1; }
  # The server process may run as another user than the tests that remove its databases.
  chmod 0777 "$FBSERVER_ROOT/databases" || return 1

  FIREBIRD="$FBSERVER_ROOT" FIREBIRD_LOCK="$FBSERVER_ROOT/lock" /usr/sbin/firebird >"$FBSERVER_ROOT/server.log" 2>&1 &
  FBSERVER_PID=$!
  echo "$FBSERVER_PID" >"$FBSERVER_ROOT/server.pid"

  local tries=0
  until (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
    kill -0 "$FBSERVER_PID" 2>/dev/null || { FBSERVER_PID=""; fbserver_fail "the server ended at start (see $FBSERVER_ROOT/server.log)"; return 1; }
    tries=$((tries + 1))
    [ $tries -le 100 ] || { fbserver_fail "port $port did not open within 10 s"; return 1; }
    sleep 0.1
  done

  export KQ_FB_SERVER_HOST=127.0.0.1
  export KQ_FB_SERVER_PORT="$port"
  export KQ_FB_SERVER_PASSWORD="$password"
  export KQ_FB_SERVER_DIR="$FBSERVER_ROOT/databases"
  echo "fbserver: private Firebird server on 127.0.0.1/$port (pid $FBSERVER_PID)" >&2
}

fbserver_stop() {
  unset KQ_FB_SERVER_HOST KQ_FB_SERVER_PORT KQ_FB_SERVER_PASSWORD KQ_FB_SERVER_DIR
  [ -n "$FBSERVER_PID" ] || return 0
  local pid="$FBSERVER_PID" waited=0
  FBSERVER_PID=""
  kill -TERM "$pid" 2>/dev/null || return 0
  # TERM usually ends it within two seconds; once it was ignored for minutes.
  while kill -0 "$pid" 2>/dev/null; do
    waited=$((waited + 1))
    if [ $waited -gt 100 ]; then
      echo "fbserver: the server ignored TERM for 10 s; killing it" >&2
      kill -KILL "$pid" 2>/dev/null || true
      break
    fi
    sleep 0.1
  done
  wait "$pid" 2>/dev/null || true
}
