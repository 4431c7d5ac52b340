#!/usr/bin/env bash
# A real SANE front end against the backend and the simulated scanner:
# SANE's dll meta-backend finds dll.conf through SANE_CONFIG_DIR and the
# backend library through LD_LIBRARY_PATH (with the stand-in libusb behind
# it). The backend itself keeps to /etc/sane.d/ for its own configuration,
# whatever SANE_CONFIG_DIR says; the test's copy of it (UNDERTESTDIR) reads
# it from the folder named by VSD_TEST_SANE_CONF_DIR. Lists the scanner,
# shows its options, runs scanimage's self test and compares a colour and a
# gray scan byte for byte with the expected images.
#   scanimage_test.sh LIBDIR UNDERTESTDIR STANDINDIR SCANCONF EXPECTED
set -eu
libdir=$1; undertest=$2; standin=$3; scanconf=$4; expected=$5
command -v scanimage >/dev/null || { echo "scanimage (sane-utils) is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf 'Vostrik08_1_0_0\n' > "$work/dll.conf"
cat > "$work/feature.txt" <<FEATURES
[INTEGERS]
COMMANDVERSION=326
ENABLE_NPA=0
COMPRESSION=1
COMPRESSIONLEVEL=80
CURRENTDPI=75
COLORDEPTH=3
[DOUBLES]
TOPLEFTX=0
TOPLEFTY=0
BOTTOMRIGHTX=216
BOTTOMRIGHTY=297
CURRENTTLX=0
CURRENTTLY=0
CURRENTBRX=50
CURRENTBRY=40
FEATURES
"$scanconf" scramble "$work/feature.txt" "$work/model.ftr"
printf 'usb 0x1a2b 0x3c %s\n' "$work/model.ftr" > "$work/conf.txt"
"$scanconf" scramble "$work/conf.txt" "$work/Vostrik08_1_0_0.conf"

export SANE_CONFIG_DIR=$work
device=Vostrik08_1_0_0:libusb/003/007

# The installed backend does not take its configuration from SANE_CONFIG_DIR.
if [ ! -e /etc/sane.d/Vostrik08_1_0_0.conf ]; then
  LD_LIBRARY_PATH=$libdir:$standin${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} scanimage -L > "$work/list" 2>&1 || true
  if grep -qF "$device" "$work/list"; then
    echo "the backend read its configuration from SANE_CONFIG_DIR" >&2; cat "$work/list"; exit 1
  fi
fi

export VSD_TEST_SANE_CONF_DIR=$work
export LD_LIBRARY_PATH=$undertest:$standin${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}

scanimage -L > "$work/list"
grep -qF "device \`$device' is a Vostrik AIO 800 Scanner Scanner" "$work/list" || { cat "$work/list"; exit 1; }

scanimage --help -d "$device" > "$work/help"
for want in "--resolution 600|300|150|75dpi [75]" "--color-depth 24-bit Color|8-bit Grayscale [24-bit Color]" \
            "--source Flatbed [Flatbed]" "--preview[=(yes|no)] [no]" "-l 0..216mm [0]" "-t 0..297mm [0]" \
            "-x 0..216mm [50]" "-y 0..297mm [40]"; do
  grep -qF -- "$want" "$work/help" || { echo "missing option line: $want" >&2; cat "$work/help"; exit 1; }
done

scanimage -T -d "$device" > "$work/selftest" 2>&1 || { cat "$work/selftest"; exit 1; }
if grep -q FAIL "$work/selftest"; then cat "$work/selftest"; exit 1; fi

# 50 x 40 mm at 75 dpi: 147 x 118; at 150 dpi gray: 295 x 236.
scanimage -d "$device" --format=pnm -o "$work/colour.pnm"
"$expected" 147 118 3 80 "$work/colour.expected"
cmp "$work/colour.pnm" "$work/colour.expected"
scanimage -d "$device" --format=pnm --resolution 150 --color-depth "8-bit Grayscale" -o "$work/gray.pnm"
"$expected" 295 236 1 80 "$work/gray.expected"
cmp "$work/gray.pnm" "$work/gray.expected"
echo "scanimage against the simulated scanner: ok"
