#!/usr/bin/env bash
# The metadata's screenshot is the picture kept beside it: same file name at the end of the URL,
# a PNG of the size the metadata states, small enough for a software centre to fetch.
#
# Environment: CL_METAINFO (the metadata file), CL_SCREENSHOT_DIR (the pictures' folder).
set -uo pipefail
: "${CL_METAINFO:?}" "${CL_SCREENSHOT_DIR:?}"
source "$(dirname "$0")/checks.sh"

image=$(grep -o '<image type="source"[^<]*</image>' "$CL_METAINFO")
check "the metadata has a source screenshot" [ -n "$image" ]
url=$(sed 's|.*>\(.*\)</image>|\1|' <<<"$image")
width=$(sed -n 's|.*width="\([0-9]*\)".*|\1|p' <<<"$image")
height=$(sed -n 's|.*height="\([0-9]*\)".*|\1|p' <<<"$image")
png=$CL_SCREENSHOT_DIR/${url##*/}
check "the screenshot's URL is on the project's homepage" grep -q '^https://example.org/corbelune/' <<<"$url"
check "the picture ${url##*/} is kept in packaging/screenshots" [ -f "$png" ]
check "the picture is a PNG" [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]
size=$(od -An -tu1 -j16 -N8 "$png" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
check "the picture is ${width}x${height} as the metadata says (it is $size)" [ "$size" = "${width}x${height}" ]
check "the picture stays below 200 KB" [ "$(stat -c %s "$png")" -lt 204800 ]
finish screenshot
