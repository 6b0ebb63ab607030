#!/usr/bin/env bash
# Builds the Debian packages (scripts/package.sh, lintian included when installed), unpacks them into a temporary
# root and checks what an installation would hold: the programs run from there (the server on a free 127.0.0.1
# port with a temporary accounts folder, bots flying against it), the systemd unit and the flags file, the
# desktop entry, the icon, the game's data and the documentation.
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
server_pid=
cleanup() {
  if [[ -n "$server_pid" ]] && kill -0 "$server_pid" 2>/dev/null; then
    kill -KILL "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
check_file() {
  [[ -f "$root$1" ]] || fail "the packages hold no $1"
}

echo "-- building the packages"
mapfile -t debs < <(scripts/package.sh)
server_deb= client_deb=
for deb in "${debs[@]}"; do
  case "$(dpkg-deb -f "$deb" Package)" in
    korvane-server) server_deb=$deb ;;
    korvane) client_deb=$deb ;;
  esac
done
[[ -n "$server_deb" && -n "$client_deb" ]] || { echo "FAILED: expected korvane-server and korvane, got: ${debs[*]}" >&2; exit 1; }

echo "-- control fields"
version=$(dpkg-deb -f "$server_deb" Version)
[[ "$(basename "$server_deb")" == "korvane-server_${version}_amd64.deb" ]] || fail "server package named $server_deb"
[[ "$(basename "$client_deb")" == "korvane_${version}_amd64.deb" ]] || fail "client package named $client_deb"
# Each package's dependencies come from the libraries its programs link (dpkg-shlibdeps).
for expected in "$server_deb:libsodium" "$server_deb:libcpp-httplib" "$server_deb:libc6" "$client_deb:libopenal" \
  "$client_deb:libglut" "$client_deb:libpng"; do
  deb=${expected%%:*} library=${expected##*:}
  dpkg-deb -f "$deb" Depends | grep -q "$library" || fail "$(basename "$deb") does not depend on $library"
done
for deb in "$server_deb" "$client_deb"; do
  [[ "$(dpkg-deb -f "$deb" Section)" == games ]] || fail "$(basename "$deb") is not in section games"
done
mkdir "$work/control"
dpkg-deb -e "$server_deb" "$work/control"
grep -qx /etc/default/korvane-server "$work/control/conffiles" || fail "/etc/default/korvane-server is no conffile"

echo "-- the unpacked tree"
root=$work/root
for deb in "${debs[@]}"; do
  dpkg-deb -x "$deb" "$root"
done
for program in korvane-server korvane-health korvane-admin korvane-list korvane-client korvane-bot korvane-gallery; do
  [[ -x "$root/usr/bin/$program" ]] || fail "no /usr/bin/$program"
  check_file "/usr/share/man/man6/$program.6.gz"
done
for file in /lib/systemd/system/korvane-server.service /lib/systemd/system/korvane-list.service /etc/default/korvane-server \
  /usr/share/applications/korvane.desktop; do
  check_file "$file"
done
for package in korvane-server korvane; do
  for file in README.md copyright changelog.Debian.gz; do
    check_file "/usr/share/doc/$package/$file"
  done
  gzip -t "$root/usr/share/doc/$package/changelog.Debian.gz" || fail "$package's changelog is no gzip file"
done
for size in 64 256; do
  icon=/usr/share/icons/hicolor/${size}x${size}/apps/korvane.png
  check_file "$icon"
  file "$root$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "$icon: $(file -b "$root$icon")"
  if command -v convert >/dev/null; then
    # A round icon: see-through in the corners, opaque in the middle.
    alphas=$(convert "$root$icon" -format "%[fx:p{0,0}.a] %[fx:p{$((size - 1)),$((size - 1))}.a] %[fx:p{$((size / 2)),$((size / 2))}.a]" info:)
    [[ "$alphas" == "0 0 1" ]] || fail "$icon: alpha in the corners and the middle is $alphas, not 0 0 1"
  fi
done
data=$root/usr/share/korvane/Data
for folder in Models Interface Backgrounds Particles Sounds; do
  [[ -n "$(find "$data/$folder" -type f 2>/dev/null | head -1)" ]] || fail "no game data in $data/$folder"
done
[[ ! -e "$data/Users" ]] || fail "the client package holds an accounts folder"
[[ ! -e "$data/.generated" ]] || fail "the client package holds the build's stamp"
# The flags file sets the variable the unit passes on, and sets it empty: the defaults are the server's own.
grep -qx 'KORVANE_SERVER_FLAGS=""' "$root/etc/default/korvane-server" || fail "the flags file sets no empty flags"
grep -q '^ExecStart=/usr/bin/korvane-server --data /var/lib/korvane --admin-socket /run/korvane-server/admin.sock \$KORVANE_SERVER_FLAGS$' \
  "$root/lib/systemd/system/korvane-server.service" || fail "the unit starts the server otherwise"

# The list server's unit is installed for whoever runs one, and enabled by nobody but the operator.
[[ -z "$(find "$root/etc/systemd" -name 'korvane-list*' 2>/dev/null)" ]] || fail "the package enables korvane-list"

if command -v desktop-file-validate >/dev/null; then
  echo "-- desktop-file-validate"
  desktop-file-validate "$root/usr/share/applications/korvane.desktop" || fail "the desktop entry is not valid"
fi

if command -v systemd-analyze >/dev/null; then
  echo "-- systemd-analyze verify"
  # verify wants the programs the unit starts: a copy of it points at the unpacked program.
  for service in korvane-server korvane-list; do
    unit=$work/$service.service
    sed "s|/usr/bin/$service|$root/usr/bin/$service|" "$root/lib/systemd/system/$service.service" >"$unit"
    if ! verify=$(systemd-analyze verify "$unit" 2>&1) || grep -q "$service" <<<"$verify"; then
      fail "systemd-analyze verify: $verify"
    fi
  done
fi

echo "-- the unpacked server and bots"
mkdir -p "$work/server/Data/Users"
console=$work/server.log
for attempt in 1 2 3 4 5; do
  port=$((20000 + RANDOM % 40000))
  "$root/usr/bin/korvane-server" --data "$work/server" --port "$port" --bind 127.0.0.1 --metrics 127.0.0.1:0 \
    --admin-socket "$work/admin.sock" >"$console" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do
    grep -q "Waiting for Connections" "$console" && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q "Waiting for Connections" "$console" && break
  # Someone else had the port: try another.
  kill -KILL "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=
done
if [[ -z "$server_pid" ]]; then
  echo "FAILED: the unpacked server did not start:" >&2
  cat "$console" >&2
  exit 1
fi
# Its metrics page answers, through the packaged library.
page_port=$(sed -n 's|^Serving metrics on http://127.0.0.1:\([0-9]*\)/metrics.*|\1|p' "$console")
health=$( { printf 'GET /healthz HTTP/1.0\r\n\r\n' >&3; head -n 1 <&3; } 3<>"/dev/tcp/127.0.0.1/${page_port:-1}" 2>&1 || true)
grep -q ' 200 ' <<<"$health" || fail "the server's /healthz answered: $health"
if bot_output=$("$root/usr/bin/korvane-bot" --host 127.0.0.1 --port "$port" --bots 2 --seconds 5 --seed 42 --quiet 2>&1); then
  grep -q "| errors 0 (" <<<"$bot_output" || fail "the bots saw errors: $bot_output"
  updates=$(sed -n 's/.*updates\/s per bot mean \([0-9.]*\).*/\1/p' <<<"$bot_output" | tail -1)
  awk -v rate="${updates:-0}" 'BEGIN { exit !(rate > 0) }' || fail "the bots got no updates: $bot_output"
else
  fail "korvane-bot ended with an error: $bot_output"
fi
for name in bot42_1 bot42_2; do
  [[ -f "$work/server/Data/Users/$name.kvn" ]] || fail "no account file for $name"
done
if status=$("$root/usr/bin/korvane-admin" --socket "$work/admin.sock" status 2>&1); then
  grep -q "^players: 0 / " <<<"$status" || fail "korvane-admin's status: $status"
else
  fail "korvane-admin could not ask the unpacked server: $status"
fi
kill -TERM "$server_pid"
for _ in $(seq 100); do
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$server_pid" 2>/dev/null; then
  fail "the server did not stop within 10 s of SIGTERM (the unit's TimeoutStopSec)"
fi
wait "$server_pid" 2>/dev/null || true
server_pid=

# The unpacked client, started from an empty folder, finds the unpacked data (it looks in /usr/share/korvane,
# here moved under the temporary root), reaches its address screen, plays to the main menu and remembers the
# server: the build's end-to-end test of the installed client, run on the unpacked one.
echo "-- the unpacked client from another folder"
if ! KORVANE_UNPACKED_CLIENT="$root/usr/bin/korvane-client" KORVANE_UNPACKED_DATA="$root/usr/share/korvane" \
    scripts/with-xvfb.sh build/tests/korvane-e2e-tests --gtest_filter='InstalledClient.*' >"$work/client.log" 2>&1; then
  cat "$work/client.log" >&2
  fail "the unpacked client did not reach its screens from another folder"
fi

if [[ $failures -ne 0 ]]; then
  echo "== packages: $failures checks failed (server console: $(tr '\n' ' ' <"$console"))" >&2
  exit 1
fi
echo "== packages: all checks passed (${debs[*]})"
