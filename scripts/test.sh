#!/usr/bin/env bash
# Installs what is needed, builds, starts a throwaway PostgreSQL server for the data-layer tests and
# runs every test; the server is stopped and removed when the script ends, however it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

FBPID=""
stop_fb() {
  if [ -n "$FBPID" ]; then
    # fbguard restarts the server it watches: stop the guardian first, then the server.
    local guard
    guard=$(ps -o ppid= -p "$FBPID" 2>/dev/null | tr -d ' ' || true)
    if [ -n "$guard" ] && [ "$guard" != "1" ]; then kill -TERM "$guard" 2>/dev/null || true; fi
    kill -KILL "$FBPID" 2>/dev/null || true
    rm -rf "$FBLOCK"
  fi
}

PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
PGTMP=""
PGRUN=""
FBLOCK=""
stop_pg() {
  if [ -n "$PGTMP" ] && [ -d "$PGTMP" ]; then
    if [ -f "$PGTMP/data/postmaster.pid" ]; then
      (cd "$PGTMP" && $PGRUN "$PGBIN/pg_ctl" -D "$PGTMP/data" -m immediate -w stop >/dev/null 2>&1) || true
    fi
    rm -rf "$PGTMP"
  fi
}
trap 'stop_pg; stop_fb' EXIT

# A free port on the loopback address, from 55432 on (a leftover server of an earlier run keeps its own).
free_port() {
  local p
  for p in $(seq 55432 55531); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
      echo "$p"
      return 0
    fi
  done
  return 1
}

if [ -n "$PGBIN" ] && [ -x "$PGBIN/initdb" ]; then
  PGPORT=$(free_port)
  PGTMP=$(mktemp -d /tmp/livrano-pg.XXXXXX)
  if [ "$(id -u)" -eq 0 ]; then
    # PostgreSQL refuses to run as root: the cluster belongs to the postgres user.
    chown postgres:postgres "$PGTMP"
    PGRUN="runuser -u postgres --"
  else
    PGRUN=""
  fi
  (cd "$PGTMP" && $PGRUN "$PGBIN/initdb" -D "$PGTMP/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 \
     >"$PGTMP/initdb.log" 2>&1) || { cat "$PGTMP/initdb.log"; exit 1; }
  (cd "$PGTMP" && $PGRUN "$PGBIN/pg_ctl" -D "$PGTMP/data" -l "$PGTMP/server.log" -w -t 60 \
     -o "-p $PGPORT -k $PGTMP -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start \
     >/dev/null) || { cat "$PGTMP/server.log"; exit 1; }
  export LIVRANO_PG_HOST=127.0.0.1 LIVRANO_PG_PORT=$PGPORT LIVRANO_PG_USER=postgres
  echo "PostgreSQL for the tests on 127.0.0.1:$PGPORT"
else
  echo "PostgreSQL server not installed: the PostgreSQL cases of the data-layer tests are skipped"
fi

# A Firebird server for the "Servidor" (TCP) path. It sets a fresh random SYSDBA password in the machine's
# security database, so it runs only in CI or when asked for with LIVRANO_FB_TCP=1, as root, and when
# nothing listens on Firebird's port yet.
if { [ -n "${CI:-}" ] || [ "${LIVRANO_FB_TCP:-}" = 1 ]; } && [ "$(id -u)" -eq 0 ] && [ -x /usr/sbin/fbguard ] \
   && ! (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then
  FBPASS=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
  echo "CREATE OR ALTER USER SYSDBA PASSWORD '$FBPASS' USING PLUGIN Srp;" \
    | isql-fb -q -user SYSDBA /var/lib/firebird/3.0/system/security3.fdb
  FBLOCK=$(mktemp -d /tmp/livrano-fblock.XXXXXX)
  chown firebird:firebird "$FBLOCK"
  (cd / && runuser -u firebird -- env FIREBIRD_LOCK="$FBLOCK" /usr/sbin/fbguard -daemon -pidfile "$FBLOCK/server.pid")
  for _ in $(seq 1 50); do
    if [ -s "$FBLOCK/server.pid" ] && (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then break; fi
    sleep 0.2
  done
  FBPID=$(cat "$FBLOCK/server.pid" 2>/dev/null || true)
  if [ -n "$FBPID" ]; then
    export LIVRANO_FB_HOST=127.0.0.1 LIVRANO_FB_PASSWORD=$FBPASS
    echo "Firebird server for the tests on 127.0.0.1:3050"
  else
    echo "Firebird server did not start: the Firebird TCP case is skipped"
  fi
fi

cd build
ctest --output-on-failure --parallel "$(nproc)" </dev/null
cd ..

# The fuzz targets of the file checker, a minute each, when clang and libFuzzer are there.
if command -v clang++ >/dev/null && ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  bash scripts/fuzz.sh "${LIVRANO_FUZZ_SEGUNDOS:-60}"
else
  echo "clang or libFuzzer not installed: the fuzz targets are skipped"
fi
