#!/usr/bin/env bash
# Installs the Debian packages the build, the application and the tests need (only those missing).
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config ccache git clang-format
    juce-modules-source
    libcurl4-openssl-dev libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
    libfreetype-dev libfontconfig1-dev libasound2-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libxext-dev
    libgtest-dev libgmock-dev libcpp-httplib-dev
    fonts-font-awesome fonts-open-sans
    xvfb xauth x11-utils x11-apps openbox imagemagick curl xdg-utils xdotool procps
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
