#!/usr/bin/env bash
# Starts and stops the real olad the engine tests talk to: an unprivileged user, the loopback
# address only, its own configuration folder in which every plugin but the dummy plugin is switched
# off before it starts, no HTTP server. The tests patch the dummy device's port to a universe.
#   scripts/olad-test.sh start DIR PORT   exits 0 when olad runs, 77 when it cannot be started,
#                                         1 when a plugin other than the dummy plugin started
#   scripts/olad-test.sh stop DIR
# The dummy port carries the software RDM responders set in ola-dummy.conf below; the environment
# may ask for other counts (a benchmark's larger rig, a dimmer with sub-devices):
#   OLAD_TEST_DIMMERS, OLAD_TEST_MOVING_LIGHTS   dimmer and moving-light responders (default 1 each)
#   OLAD_TEST_DIMMER_SUBDEVICES                  the dimmers' sub-devices (default 0)
set -euo pipefail

action=${1:-}
dir=${2:-}
port=${3:-9410}
[ -n "$action" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR [PORT]" >&2; exit 2; }

skip() { echo "olad-test: $*" >&2; exit 77; }

stop() {
    if [ -f "$dir/olad.pid" ]; then
        local pid
        pid=$(cat "$dir/olad.pid")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
        rm -f "$dir/olad.pid"
    fi
}

if [ "$action" = stop ]; then
    stop
    exit 0
fi
[ "$action" = start ] || { echo "usage: $0 start|stop DIR [PORT]" >&2; exit 2; }
command -v olad >/dev/null || skip "olad not installed (Debian package ola)"
stop

# olad refuses to run as root: run it as nobody then.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    command -v runuser >/dev/null || skip "running as root and runuser is missing"
    as_user=(runuser -u nobody --)
fi

conf="$dir/conf"
rm -rf "$conf"
mkdir -p "$conf"
# Every plugin this olad ships, by its preference-file prefix; all off but the dummy plugin.
plugins=(artnet dmx4linux e131 espnet ftdidmx gpio karate kinet milinst nanoleaf opendmx
         openpixelcontrol osc pathport renard sandnet shownet spi stageprofi uartdmx usbdmx
         usbserial)
for p in "${plugins[@]}"; do
    printf 'enabled = false\n' > "$conf/ola-$p.conf"
done
dimmers=${OLAD_TEST_DIMMERS:-1}
moving_lights=${OLAD_TEST_MOVING_LIGHTS:-1}
[[ "$dimmers$moving_lights" =~ ^[0-9]+$ ]] || { echo "olad-test: responder counts must be numbers" >&2; exit 2; }
cat > "$conf/ola-dummy.conf" <<CONF
enabled = true
ack_timer_count = 0
advanced_dimmer_count = 0
dimmer_count = $dimmers
dummy_device_count = 1
moving_light_count = $moving_lights
network_device_count = 0
sensor_device_count = 0
CONF
subdevices=${OLAD_TEST_DIMMER_SUBDEVICES:-0}
[[ "$subdevices" =~ ^[0-9]{1,3}$ ]] || { echo "olad-test: OLAD_TEST_DIMMER_SUBDEVICES is not a number" >&2; exit 2; }
printf 'dimmer_subdevice_count = %s\n' "$subdevices" >> "$conf/ola-dummy.conf"
# The RPC server of olad listens on the loopback address only.
printf 'rpc_port = %s\n' "$port" > "$conf/ola-server.conf"
before=$(ls "$conf" | sort)
[ "$(id -u)" -eq 0 ] && chown -R nobody "$dir"
chmod 755 "$dir"

"${as_user[@]}" olad -c "$conf" --no-http --no-register-with-dns-sd -r "$port" -l 3 \
    >"$dir/olad.log" 2>&1 &
echo $! > "$dir/olad.pid"

# Up when it takes connections on the loopback address.
up=0
for _ in $(seq 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then up=1; break; fi
    kill -0 "$(cat "$dir/olad.pid")" 2>/dev/null || break
    sleep 0.1
done
if [ "$up" -ne 1 ]; then
    tail -5 "$dir/olad.log" >&2 || true
    stop
    skip "olad did not start on 127.0.0.1:$port"
fi
# olad takes connections before it starts its plugins: wait for its log to say so (a loaded
# machine can take a while between the two).
for _ in $(seq 100); do
    grep -q 'Trying to start' "$dir/olad.log" && break
    sleep 0.1
done
# Every plugin but the dummy plugin was skipped; a plugin that wrote a preference file of its own
# was not switched off before the start. (The tests check the device list through the client too.)
started=$(sed -n 's/.*Trying to start \(.*\)$/\1/p' "$dir/olad.log" | sort -u)
after=$(ls "$conf" | sort)
extra=$(comm -13 <(echo "$before") <(echo "$after") | grep -v '^ola-\(universe\|port\)\.conf$' || true)
if [ "$started" != "Dummy" ] || [ -n "$extra" ]; then
    stop
    echo "olad-test: plugins other than Dummy started: ${started//$'\n'/, } ${extra}" >&2
    exit 1
fi
