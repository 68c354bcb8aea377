# shellcheck shell=bash
# Shared by the tests that look at the two pictures of a real Quenvar window, on Linux and under
# Wine: source it after desktopSession.sh and endToEndChecks.sh.

# shows_picture WINDOW X Y PICTURE: true once the window's client area shows the PNG file PICTURE
# at (X, Y) pixels exactly, pixel for pixel.
shows_picture() {
    local size expected
    size=$(identify -format '%wx%h' "$4") || return 1
    expected=$(convert "$4" -depth 8 rgb:- | od -An -v -tx1) || return 1
    eventually shows_bytes "$1" "$size+$2+$3" "$expected"
}

# shows_bytes WINDOW GEOMETRY BYTES: true when that part of the window now holds these pixels.
shows_bytes() {
    local shot
    shot=$(import -window "$1" -crop "$2" +repage -depth 8 rgb:- 2>/dev/null | od -An -v -tx1)
    [ "$shot" = "$3" ]
}

# check_faces WINDOW RESOURCES SUFFIX OPEN_X QUIT_X TOP: checks that each picture of the window,
# at (OPEN_X, TOP) and (QUIT_X, TOP) pixels in its client area, shows exactly the faces drawn with
# that file name SUFFIX (@2x) in the folder RESOURCES: the released face, and the pressed face
# while the left button holds it down. The pointer then leaves the picture before the button
# comes up, so that no command runs.
check_faces() {
    local window=$1 resources=$2 suffix=$3 top=$6 picture x
    for picture in open quit; do
        [ "$picture" = open ] && x=$4 || x=$5
        check "the $picture picture shows its face drawn for $suffix" \
            shows_picture "$window" "$x" "$top" "$resources/${picture}Up$suffix.png"
        xdotool windowactivate --sync "$window" >/dev/null 2>&1
        point_into "$window" $((x + 10)) $((top + 10))
        xdotool mousedown 1
        check "the $picture picture held down shows its pressed face drawn for $suffix" \
            shows_picture "$window" "$x" "$top" "$resources/${picture}Down$suffix.png"
        point_into "$window" $((x + 200)) $((top + 60))
        xdotool mouseup 1
        check "the $picture picture released off it shows its face drawn for $suffix again" \
            shows_picture "$window" "$x" "$top" "$resources/${picture}Up$suffix.png"
    done
}
