#!/usr/bin/env bash
# Makes a print spooler with a PDF queue available for the printing test (and for a look at
# printed pages on a machine without a printer):
#  - starts cupsd when no scheduler answers (CI machines have no systemd, so it is run directly);
#  - adds the queue "PDF" on the cups-pdf backend when it is missing;
#  - makes it the default printer when the system has none (an existing default is kept);
#  - renders its PostScript with pdftocairo, so the delivered PDFs keep their text;
#  - points cups-pdf's output at /var/spool/cups-pdf/${USER}, so a job printed by user U lands
#    in /var/spool/cups-pdf/U, and prints that folder.
# Needs root for every change; as another user it only reports what it finds.
# Exits 0 when the scheduler runs with the PDF queue, non-zero otherwise.
set -uo pipefail

QUEUE=PDF
CONF=/etc/cups/cups-pdf.conf
OUT_PATTERN='/var/spool/cups-pdf/${USER}'

say() { echo "printer-setup: $*"; }

scheduler_runs() { lpstat -r 2>/dev/null | grep -q "is running"; }

wait_for_scheduler() {
    local i
    for i in $(seq 1 50); do
        scheduler_runs && return 0
        sleep 0.2
    done
    return 1
}

if ! command -v cupsd >/dev/null 2>&1 || ! command -v lpadmin >/dev/null 2>&1; then
    say "cups is not installed (cupsd, lpadmin)"
    exit 1
fi

if [ "$(id -u)" -ne 0 ]; then
    if scheduler_runs && lpstat -v "$QUEUE" >/dev/null 2>&1; then
        say "queue $QUEUE present; output in $(grep -E '^Out ' "$CONF" 2>/dev/null | cut -d' ' -f2-)"
        exit 0
    fi
    say "not root: cannot start cupsd or add the $QUEUE queue"
    exit 1
fi

# cups-pdf's output folder. The backend reads its configuration at every job, so the
# scheduler need not be restarted for it.
if [ -f "$CONF" ] && ! grep -qxF "Out $OUT_PATTERN" "$CONF"; then
    if grep -qE '^Out ' "$CONF"; then
        sed -i -E "s|^Out .*|Out $OUT_PATTERN|" "$CONF"
    else
        echo "Out $OUT_PATTERN" >>"$CONF"
    fi
fi

if ! scheduler_runs; then
    mkdir -p /run/cups /var/spool/cups /var/log/cups
    cupsd || { say "cupsd did not start"; exit 1; }
    if ! wait_for_scheduler; then
        say "cupsd started but the scheduler does not answer"
        exit 1
    fi
fi

if ! lpstat -v "$QUEUE" >/dev/null 2>&1; then
    model=$(lpinfo -m 2>/dev/null | grep -i 'cups-pdf' | head -n1 | cut -d' ' -f1)
    [ -n "$model" ] || model=lsb/usr/cups-pdf/CUPS-PDF_opt.ppd
    if ! lpadmin -p "$QUEUE" -E -v cups-pdf:/ -m "$model"; then
        say "could not add the $QUEUE queue (model $model)"
        exit 1
    fi
fi
# CUPS turns a PDF job into PostScript for cups-pdf, which turns it back into PDF. The
# pdftocairo renderer keeps the text of the page as text (each glyph keeps its character);
# the default renderers deliver glyphs that no longer read as the characters printed.
lpadmin -p "$QUEUE" -o pdftops-renderer-default=pdftocairo 2>/dev/null || true
cupsenable "$QUEUE" 2>/dev/null || true
cupsaccept "$QUEUE" 2>/dev/null || true

if ! lpstat -d 2>/dev/null | grep -q "system default destination:"; then
    lpadmin -d "$QUEUE" && say "default printer: $QUEUE"
else
    say "$(lpstat -d)"
fi

say "queue $QUEUE ready; cups-pdf writes to $OUT_PATTERN (root: /var/spool/cups-pdf/root)"
exit 0
