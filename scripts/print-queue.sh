#!/usr/bin/env bash
# Makes a PDF printer queue for the printing tests: starts the CUPS scheduler when it is not
# running and adds the queue "QuorvellPDF" on the cups-pdf backend (its files go to the
# backend's output folder, ~/PDF by default). Says why and exits 0 when it cannot: the test
# that prints through the queue then skips itself.
set -uo pipefail
queue=QuorvellPDF
if ! command -v cupsd >/dev/null || [ ! -x /usr/lib/cups/backend/cups-pdf ]; then
  echo "print-queue: cups or printer-driver-cups-pdf is not installed"
  exit 0
fi
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo -n)
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  "${sudo_cmd[@]}" cupsd 2>/dev/null || { echo "print-queue: cupsd cannot start"; exit 0; }
  for _ in $(seq 1 50); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.2
  done
fi
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  echo "print-queue: the CUPS scheduler did not start"
  exit 0
fi
if ! lpstat -p "$queue" >/dev/null 2>&1; then
  ppd=$(ls /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd /usr/share/ppd/cups-pdf/*.ppd 2>/dev/null | head -n 1)
  "${sudo_cmd[@]}" lpadmin -p "$queue" -v cups-pdf:/ -E ${ppd:+-P "$ppd"} ||
    { echo "print-queue: the queue $queue could not be added"; exit 0; }
fi
echo "print-queue: $queue is ready"
