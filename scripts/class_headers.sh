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
# (the install's include path among them): each brings what it needs.
check_class_headers() {  # compiler flags...
  local header log
  log=$(mktemp)
  for header in "${class_headers[@]}"; do
    if ! echo "#include <dacta/$header>" | "$@" -fsyntax-only -x c++ - 2>"$log"; then
      cat "$log" >&2; rm -f "$log"
      echo "<dacta/$header> does not compile on its own from the install" >&2
      return 1
    fi
  done
  rm -f "$log"
  echo "  each class header compiles on its own from the install"
}
