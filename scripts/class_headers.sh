# shellcheck shell=bash
# The class headers an install puts under include/dacta/, in their folders of src/
# (cmake/install.cmake), and the check that each compiles on its own from an install;
# sourced by scripts/install_check.sh and scripts/windows.sh.
class_headers=(Nubo.h comm/ICommChannel.h comm/ICommSendMessage.h comm/ICommReceiveMessage.h
               comm/Win32CommChannel.h comm/CommChannel.h comm/UsbSerialDevicesNubo.h comm/PortHandle.h
               transactions/Transaction.h transactions/ResultCodes.h transactions/messages/SendMessageBase.h
               transactions/messages/ReceiveMessageBase.h utils/Utils.h config/ConfigUtil.h)
for family in Capture Device Template Matching Parameter Firmware Card Factory; do
  class_headers+=("transactions/$family.h" "transactions/messages/${family}Messages.h")
done
unset family

# Compiles `#include <dacta/H>` alone for each class header, with the host's flags
# (the install's include path among them) behind a folder of the host's own that
# holds a header under each of their names (utils/Utils.h, comm/CommChannel.h, ...),
# each an #error: each class header brings what it needs, and the library's own.
check_class_headers() {  # compiler flags...
  local header log shadow
  log=$(mktemp)
  shadow=$(mktemp -d)
  for header in "${class_headers[@]}"; do
    mkdir -p "$shadow/$(dirname "$header")"
    echo "#error \"the host's own $header\"" >"$shadow/$header"
  done
  if echo "#include <utils/Utils.h>" | "$1" -I"$shadow" "${@:2}" -fsyntax-only -x c++ - 2>/dev/null; then
    rm -rf "$log" "$shadow"
    echo "the host's own utils/Utils.h is not on the include path" >&2
    return 1
  fi
  for header in "${class_headers[@]}"; do
    if ! echo "#include <dacta/$header>" | "$1" -I"$shadow" "${@:2}" -fsyntax-only -x c++ - 2>"$log"; then
      cat "$log" >&2; rm -rf "$log" "$shadow"
      echo "<dacta/$header> does not compile on its own from the install" >&2
      return 1
    fi
  done
  rm -rf "$log" "$shadow"
  echo "  each class header compiles on its own from the install, with host headers of the same names ahead"
}
