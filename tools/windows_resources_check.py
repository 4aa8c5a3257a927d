#!/usr/bin/python3
"""The Windows program's resources, read back from rukanote.exe with icoutils' wrestool and
icotool: the icon at every size from 16 to 256 pixels, the version information (product
and file description 「ルカノート」, the project's version) and the manifest (per-monitor
DPI awareness v2, Windows 10 and 11, the common controls of version 6, run as the user).
Prints one line a check; the exit status is the number of failed checks.
"""
import argparse
import re
import subprocess
import sys
import tempfile

ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]
MANIFEST_PARTS = {
    'per-monitor DPI awareness v2': '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>',
    'Windows 10 and 11 supported': '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>',
    'the common controls of version 6': 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"',
    'run with the user\'s rights': '<requestedExecutionLevel level="asInvoker"',
}


def resource(exe, kind):
    return subprocess.run(['wrestool', '-x', '--raw', '-t', str(kind), exe], check=True,
                          capture_output=True).stdout


def version_strings(block):
    """The StringFileInfo values of a VERSIONINFO resource, by name."""
    text = block.decode('utf-16-le', 'replace')
    values = {}
    for name in ('FileDescription', 'ProductName', 'FileVersion', 'ProductVersion', 'CompanyName'):
        m = re.search(name + '\0+([^\0]*)', text)
        values[name] = m.group(1) if m else None
    return values


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('exe')
    parser.add_argument('--version', required=True, help="the project's version")
    args = parser.parse_args()
    failures = 0

    def check(ok, text, why):
        nonlocal failures
        print(f"{'ok  ' if ok else 'FAIL'} {text}{'' if ok else ': ' + why}", flush=True)
        failures += 0 if ok else 1

    with tempfile.NamedTemporaryFile(suffix='.ico') as ico:
        made = subprocess.run(['wrestool', '-x', '-t', '14', '-o', ico.name, args.exe],
                              capture_output=True)
        listing = subprocess.run(['icotool', '-l', ico.name], capture_output=True,
                                 text=True).stdout if made.returncode == 0 else ''
    sizes = sorted(int(w) for w in re.findall(r'--width=(\d+)', listing))
    check(sizes == ICON_SIZES, f'the icon at {ICON_SIZES[0]}-{ICON_SIZES[-1]} px',
          f'the sizes are {sizes or "none (no icon)"}')

    values = version_strings(resource(args.exe, 16))
    wanted = {'FileDescription': 'ルカノート', 'ProductName': 'ルカノート',
              'FileVersion': args.version, 'ProductVersion': args.version}
    wrong = [f'{k} is {values[k]!r}' for k, v in wanted.items() if values[k] != v]
    check(not wrong, f'the version information: ルカノート {args.version}', ', '.join(wrong))

    manifest = resource(args.exe, 24).decode('utf-8', 'replace')
    missing = [what for what, part in MANIFEST_PARTS.items() if part not in manifest]
    check(manifest and not missing, 'the manifest: ' + ', '.join(MANIFEST_PARTS),
          'no manifest' if not manifest else 'it lacks ' + ', '.join(missing))
    return failures


if __name__ == '__main__':
    sys.exit(main())
