# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the Debian package built by CPack from an already built release tree.

Standard library only. CTest runs one check per test; `build` comes first (a
fixture) and leaves the package in the work folder for the others:

    python3 test_package.py --cpack PATH --build-dir DIR --work-dir DIR \
        --version 1.0 --build-number 1 build
    python3 test_package.py ... contents | metadata | runs
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]
METAINFO = "usr/share/metainfo/io.github.wrenfold.Wrenfold.metainfo.xml"
DESKTOP_ENTRY = "usr/share/applications/io.github.wrenfold.Wrenfold.desktop"
MANUAL_PAGE = "usr/share/man/man1/wrenfold.1.gz"
LANGUAGES = ["de", "fr"]

EXPECTED_FILES = {
    "usr/bin/wrenfold": "0755",
    "usr/libexec/wrenfold": "0755",
    DESKTOP_ENTRY: "0644",
    "usr/share/doc/wrenfold/changelog.gz": "0644",
    "usr/share/doc/wrenfold/copyright": "0644",
    "usr/share/icons/hicolor/scalable/apps/wrenfold.svg": "0644",
    "usr/share/lintian/overrides/wrenfold": "0644",
    MANUAL_PAGE: "0644",
    METAINFO: "0644",
    **{f"usr/share/icons/hicolor/{n}x{n}/apps/wrenfold.png": "0644" for n in ICON_SIZES},
    **{f"usr/share/wrenfold/translations/wrenfold_{language}.qm": "0644" for language in LANGUAGES},
}


class CheckFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, **kwargs)


def architecture():
    return run(["dpkg", "--print-architecture"]).stdout.strip()


def package_path(args):
    return args.work_dir / f"wrenfold_{args.version}_{architecture()}.deb"


def extracted_root(args):
    """The package unpacked as dpkg would install it, in a scratch root of the
    check's own, so checks can run side by side."""
    root = args.work_dir / f"root-{args.check}"
    shutil.rmtree(root, ignore_errors=True)
    result = run(["dpkg", "-x", str(package_path(args)), str(root)])
    check(result.returncode == 0, f"dpkg -x failed:\n{result.stderr}")
    return root


def test_build(args):
    shutil.rmtree(args.work_dir, ignore_errors=True)
    args.work_dir.mkdir(parents=True)
    result = run([str(args.cpack), "--config", str(args.build_dir / "CPackConfig.cmake"),
                  "-B", str(args.work_dir)])
    print(result.stdout, result.stderr, sep="")
    check(result.returncode == 0, "cpack failed")
    check(package_path(args).is_file(), f"cpack made no {package_path(args).name}")


def test_contents(args):
    result = run(["dpkg-deb", "-c", str(package_path(args))])
    check(result.returncode == 0, f"dpkg-deb -c failed:\n{result.stderr}")
    files, folders = {}, set()
    for line in result.stdout.splitlines():
        mode, owner, _size, _date, _time, name = line.split(None, 5)
        name = name.removeprefix("./").rstrip("/")
        check(owner == "root/root", f"{name} is owned by {owner}")
        if mode.startswith("d"):
            folders.add(name)
            check(mode == "drwxr-xr-x", f"folder {name} has mode {mode}")
        else:
            check(mode.startswith("-"), f"{name} is not a plain file: {mode}")
            files[name] = mode
    print(result.stdout)

    expected_modes = {"0755": "-rwxr-xr-x", "0644": "-rw-r--r--"}
    check(set(files) == set(EXPECTED_FILES),
          f"unexpected files {sorted(set(files) - set(EXPECTED_FILES))}, "
          f"missing files {sorted(set(EXPECTED_FILES) - set(files))}")
    for name, mode in EXPECTED_FILES.items():
        check(files[name] == expected_modes[mode], f"{name} has mode {files[name]}")
    holding = {str(parent) for name in files for parent in Path(name).parents} - {"."}
    check(folders <= holding, f"empty folders {sorted(folders - holding)}")

    fields = {}
    for field in ["Package", "Version", "Architecture", "Section", "Priority", "Maintainer",
                  "Depends", "Homepage", "Description"]:
        fields[field] = run(["dpkg-deb", "-f", str(package_path(args)), field]).stdout.strip()
    print("\n".join(f"{k}: {v}" for k, v in fields.items()))
    check(fields["Package"] == "wrenfold", "Package field")
    check(fields["Version"] == args.version,
          f"Version is {fields['Version']!r}, not the project's {args.version}")
    check(fields["Architecture"] == architecture(), "Architecture field")
    check(fields["Section"] == "utils", "Section field")
    check("<" in fields["Maintainer"] and "@" in fields["Maintainer"], "Maintainer field")
    summary, _, long_text = fields["Description"].partition("\n")
    check(summary == "clipboard history for the Linux desktop", f"short description {summary!r}")
    check(len(long_text.splitlines()) >= 4, "long description")
    depends = [d.strip().split(" ")[0] for d in fields["Depends"].split(",")]
    # Found by dpkg-shlibdeps in the binary, so none of them is written by hand.
    for library in ["libc6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6svg6",
                    "libsqlite3-0", "libxcb1", "libxcb-keysyms1", "qt6-qpa-plugins",
                    "qt6-wayland"]:
        check(library in depends, f"{library} missing from Depends: {fields['Depends']}")


def png_size(path):
    header = path.read_bytes()[:24]
    check(header[:8] == b"\x89PNG\r\n\x1a\n", f"{path.name} is not a PNG")
    return struct.unpack(">II", header[16:24])


def test_metadata(args):
    root = extracted_root(args)

    result = run(["appstreamcli", "validate", "--no-net", str(root / METAINFO)])
    print(result.stdout, result.stderr, sep="")
    check(result.returncode == 0, "appstreamcli validate failed")
    check(f"<launchable type=\"desktop-id\">{Path(DESKTOP_ENTRY).name}</launchable>"
          in (root / METAINFO).read_text(), "the launchable names another desktop entry")

    check("<project_license>GPL-3.0-or-later</project_license>" in (root / METAINFO).read_text(),
          "the metadata names no project licence")
    check("License: GPL-3.0-or-later" in (root / "usr/share/doc/wrenfold/copyright").read_text(),
          "the copyright file does not grant the licence")

    result = run(["desktop-file-validate", str(root / DESKTOP_ENTRY)])
    print(result.stdout, result.stderr, sep="")
    check(result.returncode == 0 and not result.stdout.strip(), "desktop-file-validate failed")
    entry = (root / DESKTOP_ENTRY).read_text()
    for name, command in (("Show History", "wrenfold --show"), ("Settings", "wrenfold --settings")):
        check(f"Name={name}\nExec={command}\n" in entry, f"the launcher offers no {name!r} action")

    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
    result = run(["man", "--warnings", "-l", str(root / MANUAL_PAGE)], env=env)
    check(result.returncode == 0, f"man failed:\n{result.stderr}")
    check(not result.stderr.strip(), f"man warned:\n{result.stderr}")
    for section in ["OPTIONS", "FILES", "ENVIRONMENT", "EXIT STATUS"]:
        check(f"\n{section}\n" in result.stdout, f"the manual page has no {section}")
    for text in ["--popup", "--show", "--settings", "--quit", "--help", "--version",
                 "~/.local/share/WrenfoldPro/clipboard.db", "~/.config/Wrenfold/Wrenfold.conf",
                 "~/.config/autostart/io.github.wrenfold.Wrenfold.desktop",
                 "~/.local/share/ClipboardHistory/clipboard-history.json",
                 "XDG_DATA_HOME", "XDG_CONFIG_HOME", "QT_QPA_PLATFORM"]:
        check(text in result.stdout, f"the manual page does not mention {text}")

    for n in ICON_SIZES:
        icon = root / f"usr/share/icons/hicolor/{n}x{n}/apps/wrenfold.png"
        check(png_size(icon) == (n, n), f"{icon.name} at {n}x{n} is {png_size(icon)}")

    result = run(["lintian", "--fail-on", "error,warning", "--info", str(package_path(args))])
    print(result.stdout, result.stderr, sep="")
    check(result.returncode == 0, "lintian reported errors or warnings")


def test_runs(args):
    root = extracted_root(args)
    # A private home and runtime folder: the program must not reach a running
    # Wrenfold or the user's own history.
    with tempfile.TemporaryDirectory() as home:
        runtime = Path(home) / "runtime"
        runtime.mkdir(mode=0o700)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=f"{home}/config",
                   XDG_DATA_HOME=f"{home}/data", XDG_RUNTIME_DIR=str(runtime),
                   QT_QPA_PLATFORM="offscreen")
        try:
            result = run([str(root / "usr/bin/wrenfold"), "--version"], env=env, timeout=20)
            # The command leaves --quit to the program, which it finds in
            # libexec beside its own folder.
            quit_result = run([str(root / "usr/bin/wrenfold"), "--quit"], env=env, timeout=20)
        except subprocess.TimeoutExpired:
            raise CheckFailed("wrenfold --version or --quit did not exit") from None
    print(result.stdout, result.stderr, sep="")
    check(result.returncode == 0, f"wrenfold --version exited with {result.returncode}")
    expected = f"Wrenfold {args.version} ({args.build_number})\n"
    check(result.stdout == expected, f"wrenfold --version printed {result.stdout!r}, not {expected!r}")
    check(quit_result.returncode == 1 and quit_result.stderr == "Wrenfold is not running\n",
          f"wrenfold --quit did not reach the program: {quit_result.returncode} "
          f"{quit_result.stderr!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cpack", type=Path, required=True)
    parser.add_argument("--build-dir", type=Path, required=True)
    parser.add_argument("--work-dir", type=Path, required=True)
    parser.add_argument("--version", required=True, help="the project's version")
    parser.add_argument("--build-number", required=True)
    parser.add_argument("check", choices=["build", "contents", "metadata", "runs"])
    args = parser.parse_args()
    try:
        globals()[f"test_{args.check}"](args)
    except CheckFailed as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
