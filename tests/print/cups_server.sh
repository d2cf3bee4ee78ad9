#!/usr/bin/env bash
# A private CUPS server for the printing tests, wholly inside one folder of the build tree:
# its own configuration, spool, logs and state, a ServerBin of links to the system's CUPS
# programs plus a capture backend, and its own loopback port. It never reads or writes the
# system's /etc/cups and never talks to a spooler that is already running.
#
#   cups_server.sh setup DIR     configure, start, add the queues; exit 77 when it cannot run here
#   cups_server.sh start DIR     start the configured server again and wait until it answers
#   cups_server.sh stop DIR      stop it (the queues stay configured)
#   cups_server.sh cleanup DIR   stop it and remove everything but the logs
#
# The tests read DIR/server.env (CUPS_SERVER=127.0.0.1:PORT, CAPTURE_DIR, PDF_FILE) or, when the
# server cannot run here, DIR/unavailable (the reason).
set -uo pipefail

readonly SKIP=77
readonly SYSTEM_SERVERBIN=/usr/lib/cups
readonly PDF_PPD_CANDIDATES=(
  /usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
  /usr/share/ppd/lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd
)

command=${1:-}
dir=${2:-}
if [ -z "$command" ] || [ -z "$dir" ]; then
  echo "usage: $0 setup|start|stop|cleanup DIR" >&2
  exit 2
fi

unavailable() {
  mkdir -p "$dir"
  echo "$1" >"$dir/unavailable"
  echo "private CUPS server not started: $1"
  exit $SKIP
}

server() { sed -n 's/^CUPS_SERVER=//p' "$dir/server.env"; }

# True while something answers on the port: used both to find a free port and to wait for ours.
port_answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

our_pid() {
  local pid
  pid=$(cat "$dir/cupsd.ours" 2>/dev/null) || return 1
  [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = cupsd ] && echo "$pid"
}

start_server() {
  local host port pid
  host=$(server)
  port=${host##*:}
  # Its own session, and no descriptor shared with the caller: ctest waits for its pipes to close.
  setsid /usr/sbin/cupsd -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" \
    </dev/null >>"$dir/log/cupsd.out" 2>&1 &
  pid=$!
  echo "$pid" >"$dir/cupsd.ours"
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "cupsd ended at start; the end of its log:" >&2
      tail -n 20 "$dir/log/error_log" >&2 2>/dev/null
      return 1
    fi
    if port_answers "$port" && CUPS_SERVER=$host lpstat -h "$host" -r >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.05
  done
  echo "cupsd did not answer on $host" >&2
  return 1
}

stop_server() {
  local pid
  pid=$(our_pid) || { rm -f "$dir/cupsd.ours"; return 0; }
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
  rm -f "$dir/cupsd.ours"
}

link_programs() {
  local serverbin=$dir/serverbin entry name
  mkdir -p "$serverbin/backend" "$serverbin/filter"
  for entry in "$SYSTEM_SERVERBIN"/*; do
    name=$(basename "$entry")
    case $name in
      backend | filter) ;;
      *) ln -s "$entry" "$serverbin/$name" ;;
    esac
  done
  for entry in "$SYSTEM_SERVERBIN"/filter/*; do
    ln -s "$entry" "$serverbin/filter/$(basename "$entry")"
  done

  # Stores each job's bytes exactly as cupsd hands them over, in the folder of its device URI.
  cat >"$serverbin/backend/capture" <<'EOF'
#!/bin/sh
if [ $# -eq 0 ]; then
  echo 'direct capture "Unknown" "Byte capture for tests"'
  exit 0
fi
folder=${DEVICE_URI#capture:}
part="$folder/job-$1.part"
if [ $# -ge 6 ]; then cat "$6" >"$part"; else cat >"$part"; fi || exit 1
mv "$part" "$folder/job-$1.bin"
EOF
  chmod 700 "$serverbin/backend/capture"

  # texttopdf with a charset whose font pdftotext can read back (the tests print ASCII there).
  cat >"$serverbin/filter/texttopdf-ascii" <<EOF
#!/bin/sh
CHARSET=us-ascii exec $SYSTEM_SERVERBIN/filter/texttopdf "\$@"
EOF
  chmod 755 "$serverbin/filter/texttopdf-ascii"
}

write_configuration() {
  local port=$1
  mkdir -p "$dir/conf/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/run" "$dir/log" "$dir/captured" "$dir/pdf"
  cat >"$dir/conf/cups-files.conf" <<EOF
ServerRoot $dir/conf
ServerBin $dir/serverbin
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/run
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/run/printcap
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
FileDevice Yes
SystemGroup root
EOF
  cat >"$dir/conf/cupsd.conf" <<EOF
LogLevel debug
Listen 127.0.0.1:$port
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  echo "text/plain application/pdf 0 texttopdf-ascii" >"$dir/conf/local.convs"
  chmod 644 "$dir/conf/cups-files.conf" "$dir/conf/cupsd.conf" "$dir/conf/local.convs"
  {
    echo "CUPS_SERVER=127.0.0.1:$port"
    echo "CAPTURE_DIR=$dir/captured"
    echo "PDF_FILE=$dir/pdf/out.pdf"
  } >"$dir/server.env"
}

free_port() {
  local port
  for _ in $(seq 1 50); do
    port=$((20000 + RANDOM % 40000))
    port_answers "$port" || { echo "$port"; return 0; }
  done
  return 1
}

add_queues() {
  local host ppd=""
  host=$(server)
  for candidate in "${PDF_PPD_CANDIDATES[@]}"; do
    [ -f "$candidate" ] && { ppd=$candidate; break; }
  done
  [ -n "$ppd" ] || { echo "no generic PDF printer PPD" >&2; return 1; }
  export CUPS_SERVER=$host
  lpadmin -h "$host" -p capture -E -v "capture:$dir/captured" &&
    lpadmin -h "$host" -p pdf -E -v "file://$dir/pdf/out.pdf" -P "$ppd" &&
    lpadmin -h "$host" -d capture
}

case $command in
  setup)
    [ "$(id -u)" -eq 0 ] || unavailable "needs root (cupsd runs its backends as root)"
    for program in /usr/sbin/cupsd /usr/sbin/lpadmin /usr/bin/lpstat /usr/sbin/cupsdisable /usr/bin/pdfinfo /usr/bin/pdftotext; do
      [ -x "$program" ] || unavailable "$program is not installed (scripts/install-deps.sh test installs it)"
    done
    [ -d "$SYSTEM_SERVERBIN/filter" ] || unavailable "$SYSTEM_SERVERBIN/filter is missing"
    stop_server
    rm -rf "$dir"
    mkdir -p "$dir"
    chmod 755 "$dir"
    link_programs
    for attempt in 1 2 3; do
      port=$(free_port) || unavailable "no free loopback port"
      write_configuration "$port"
      if start_server; then break; fi
      stop_server
      [ "$attempt" -eq 3 ] && { echo "cupsd would not start" >&2; exit 1; }
    done
    add_queues || { echo "the queues could not be added" >&2; stop_server; exit 1; }
    echo "private CUPS server on $(server), folder $dir"
    ;;
  start)
    [ -f "$dir/server.env" ] || { echo "not set up: $dir" >&2; exit 1; }
    our_pid >/dev/null && exit 0
    start_server
    ;;
  stop)
    stop_server
    ;;
  cleanup)
    stop_server
    if [ -d "$dir" ]; then
      find "$dir" -mindepth 1 -maxdepth 1 ! -name log -exec rm -rf {} +
    fi
    ;;
  *)
    echo "unknown command $command" >&2
    exit 2
    ;;
esac
