#!/usr/bin/env python3
"""Keeps README.md and tamro.1 true: runs what they show and compares.

Called by scripts/check-docs, which installs what it needs first.

  python3 scripts/check-docs.py [--work DIR] [--keep]

Every command in a ```sh block of the README is run, in README order, in a
scratch copy of the source tree (so `build/` there is the copy's own), with
HOME set to a scratch directory, or is named below as not run here, with the
reason. A command that is neither fails the check, so the README cannot gain a
command that nothing runs. `sudo` commands are run without root: installs go
to a DESTDIR, apt-get only simulates.

Blocks marked with an HTML comment `<!-- docs: ... -->` are compared with
real runs: the quick-start output and map head, the transcripts (`$ command`
followed by its output), the naming table, the status table (against
src/driver/os_error.cpp and the numbers in src/), the location table (against
src/driver/fatal.cpp). Some statuses are provoked for real. The manual page
must render without warnings and show the same statuses and examples. The
Debian package that the README's cpack command makes is inspected, unpacked
and run.
"""
import argparse
import glob
import hashlib
import os
import re
import select
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent

passed = 0
failed = 0
skipped = 0


def say(text):
    print(f"check-docs: {text}", flush=True)


def ok(what):
    global passed
    passed += 1
    say(f"ok    {what}")


def bad(what, detail=""):
    global failed
    failed += 1
    say(f"FAIL  {what}")
    if detail:
        for line in str(detail).rstrip("\n").splitlines()[:40]:
            print(f"        {line}")


def skip(what, why):
    global skipped
    skipped += 1
    say(f"skip  {what}: {why}")


def check(condition, what, detail=""):
    if condition:
        ok(what)
    else:
        bad(what, detail)
    return condition


# --- reading the README --------------------------------------------------------

MARKER = re.compile(r"^<!--\s*docs:\s*(.*?)\s*-->$")


def parse_markdown(text):
    """Fenced blocks and marked tables, in document order.

    Returns a list of dicts: kind 'block' (lang, lines, marker) or 'table'
    (rows, marker), each with its line number.
    """
    items = []
    lines = text.split("\n")
    marker = None
    i = 0
    while i < len(lines):
        line = lines[i]
        m = MARKER.match(line.strip())
        if m:
            marker = m.group(1)
            i += 1
            continue
        if line.startswith("```"):
            lang = line[3:].strip()
            start = i + 1
            j = start
            while j < len(lines) and not lines[j].startswith("```"):
                j += 1
            items.append({"kind": "block", "lang": lang, "lines": lines[start:j],
                          "marker": marker, "line": i + 1})
            marker = None
            i = j + 1
            continue
        if line.startswith("|") and marker is not None:
            rows = []
            j = i
            while j < len(lines) and lines[j].startswith("|"):
                cells = [c.strip() for c in lines[j].strip().strip("|").split("|")]
                rows.append(cells)
                j += 1
            # header, separator, rows
            items.append({"kind": "table", "header": rows[0], "rows": rows[2:],
                          "marker": marker, "line": i + 1})
            marker = None
            i = j
            continue
        if line.strip():
            marker = None
        i += 1
    return items


def crlf_lines(data, what):
    """Splits console or map bytes into lines; every line must end with CR LF."""
    text = data.decode("latin-1")
    if text == "":
        return []
    if not text.endswith("\r\n"):
        bad(f"{what}: ends with CR LF", repr(text[-40:]))
        return text.replace("\r\n", "\n").split("\n")
    body = text[:-2].split("\r\n")
    if any("\n" in line or "\r" in line for line in body):
        bad(f"{what}: every line ends with CR LF", repr(text[:200]))
    return body


def diff_lines(expected, actual):
    out = []
    for n in range(max(len(expected), len(actual))):
        e = expected[n] if n < len(expected) else "<none>"
        a = actual[n] if n < len(actual) else "<none>"
        mark = "  " if e == a else "! "
        out.append(f"{mark}README: {e}")
        if e != a:
            out.append(f"  actual: {a}")
    return "\n".join(out)


# --- running ---------------------------------------------------------------------

class Runner:
    def __init__(self, work):
        self.work = work
        self.tree = work / "tree"
        self.home = work / "home"
        self.destdir = work / "destdir"
        self.home.mkdir(parents=True, exist_ok=True)
        env = dict(os.environ)
        env.pop("MANPATH", None)
        env.update({
            "HOME": str(self.home),
            "PATH": f"{self.home}/.local/bin:{env.get('PATH', '/usr/bin:/bin')}",
            "MANPAGER": "cat",
            "PAGER": "cat",
            "MANWIDTH": "80",
            "DEBIAN_FRONTEND": "noninteractive",
            "LC_ALL": "C.UTF-8",
        })
        self.env = env
        self.outputs = {}
        self.deb_dir = None

    def run(self, command, cwd=None, env=None, timeout=1800, **kw):
        return subprocess.run(["bash", "-c", command], cwd=cwd or self.tree,
                              env=env or self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                              timeout=timeout, **kw)


def copy_tree(work):
    tree = work / "tree"
    if tree.exists():
        shutil.rmtree(tree)
    listed = subprocess.run(["git", "-C", str(REPO), "ls-files", "-co", "--exclude-standard", "-z"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if listed.returncode == 0 and listed.stdout:
        for name in listed.stdout.decode().split("\0"):
            if not name:
                continue
            source = REPO / name
            if not source.is_file():
                continue  # deleted in the work tree
            target = tree / name
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(source, target)
    else:
        shutil.copytree(REPO, tree, ignore=shutil.ignore_patterns("build*", ".git"))
    return tree


def split_comment(line):
    """'cmd   # comment' -> ('cmd', 'comment'); a '#' inside quotes is kept."""
    quote = None
    for n, c in enumerate(line):
        if quote:
            if c == quote:
                quote = None
        elif c in "'\"":
            quote = c
        elif c == "#" and (n == 0 or line[n - 1].isspace()):
            return line[:n].strip(), line[n + 1:].strip()
    return line.strip(), ""


# Commands of the README that are not run here, and why.
NOT_RUN = [
    (re.compile(r"^bash scripts/(test|check-docs|check-platforms|check-windows|fuzz \d+)$"), "run by .ci/run, not from inside check-docs"),
    (re.compile(r"^bash bench/compare$"), "timings; .ci/run times a quick round without gating on them"),
    (re.compile(r"^(sudo )?dnf "), "Fedora's package manager; this machine is Debian"),
    (re.compile(r"^brew |brew --prefix"), "Homebrew is macOS only"),
    (re.compile(r"^pacman "), "MSYS2 is Windows only"),
    (re.compile(r"^vcpkg "), "vcpkg for MSVC on Windows"),
    (re.compile(r"^(qbsp|vis|light) "), "no map compiler is installed here"),
]


def run_readme_command(runner, command, comment, where):
    for pattern, why in NOT_RUN:
        if pattern.search(command):
            if "by .ci/run" in why:
                ci = (REPO / ".ci/run").read_text().splitlines()
                check(command in (line.strip() for line in ci), f"{where}: .ci/run runs {command}")
            skip(f"{where}: {command}", why)
            return
    m = re.match(r"^sudo apt-get install (.+)$", command)
    if m:
        result = runner.run(f"apt-get install --simulate {m.group(1)}")
        check(result.returncode == 0, f"{where}: {command} (simulated: apt-get install --simulate)",
              result.stdout.decode() + result.stderr.decode())
        return
    if command == "sudo cmake --install build":
        env = dict(runner.env, DESTDIR=str(runner.destdir))
        result = runner.run("cmake --install build", env=env)
        if check(result.returncode == 0, f"{where}: {command} (run with DESTDIR, without root)",
                 result.stdout.decode() + result.stderr.decode()):
            for path in re.findall(r"(/\S+)", comment):
                check((runner.destdir / path.lstrip("/")).is_file(),
                      f"{where}: installs {path}", f"missing under {runner.destdir}")
        return
    if command.startswith("sudo "):
        bad(f"{where}: {command}", "a sudo command that check-docs does not know how to run")
        return
    m = re.match(r"^export (\w+)=(.*)$", command)
    if m:
        name = m.group(1)
        result = runner.run(f"export {name}={m.group(2)}; printf %s \"${name}\"")
        if check(result.returncode == 0, f"{where}: {command}", result.stderr.decode()):
            runner.env[name] = result.stdout.decode()
        return
    started = time.time()
    result = runner.run(command)
    runner.outputs[command] = result
    check(result.returncode == 0, f"{where}: {command} ({time.time() - started:.0f} s)",
          f"exit status {result.returncode}\n{result.stdout.decode(errors='replace')[-2000:]}"
          f"{result.stderr.decode(errors='replace')[-3000:]}")
    if command.startswith("man "):
        text = result.stdout.decode(errors="replace")
        check("NAME" in text and "tamro" in text and "EXIT STATUS" in text,
              f"{where}: {command} shows the tamro manual page", text[:500])
    # What a comment promises to leave behind.
    m = re.match(r"^\(cd (\S+) && cpack -G DEB\)$", command)
    if m:
        runner.deb_dir = runner.tree / m.group(1)
        arch = subprocess.run(["dpkg", "--print-architecture"], stdout=subprocess.PIPE).stdout.decode().strip()
        for path in re.findall(r"(\S+/tamro_\S+\.deb)", comment):
            actual = re.sub(r"_[a-z0-9]+\.deb$", f"_{arch}.deb", path)
            check((runner.tree / actual).is_file(), f"{where}: cpack writes {actual}",
                  "found: " + ", ".join(glob.glob(str(runner.deb_dir / "*.deb"))))
    for path in re.findall(r"into (build/\S+)", comment):
        check((runner.tree / path).is_file(), f"{where}: writes {path}")


def run_transcript(runner, lines, cwd, where):
    """Runs '$ command' lines and compares what follows each with its output."""
    steps = []
    for line in lines:
        if line.startswith("$ "):
            steps.append((line[2:], []))
        elif steps:
            steps[-1][1].append(line)
    last = None
    for command, expected in steps:
        if command == "echo $?":
            actual = [str(last)]
        else:
            result = runner.run(command, cwd=cwd)
            last = result.returncode
            actual = crlf_lines(result.stdout, f"{where}: {command}")
            if command.startswith("tamro"):
                check(result.stderr == b"", f"{where}: {command} writes nothing to standard error",
                      result.stderr.decode(errors="replace"))
        check(actual == expected, f"{where}: $ {command}", diff_lines(expected, actual))


# --- the checks against the source -------------------------------------------------

def errno_mapping():
    """errno name -> number from the switch of src/driver/os_error.cpp."""
    text = (REPO / "src/driver/os_error.cpp").read_text()
    body = text[text.index("int osErrorNumber"):]
    body = body[:body.index("\n}\n")]
    mapping, pending, default = {}, [], None
    for line in body.splitlines():
        for name in re.findall(r"case (E[A-Z0-9]+):", line):
            pending.append(name)
        m = re.search(r"return (\d+);", line)
        if m:
            if re.search(r"default:", line):
                default = int(m.group(1))
            for name in pending:
                mapping[name] = int(m.group(1))
            pending = []
    return mapping, default


def numbers_in_source():
    """The exit statuses that src/ can produce besides the errno mapping."""
    numbers = {0}
    fatal_h = (REPO / "src/driver/fatal.h").read_text()
    numbers |= {int(n) for n in re.findall(r"inline constexpr int \w+ = (\d+);", fatal_h)}
    for path in (REPO / "src").rglob("*.cpp"):
        text = path.read_text()
        # A named constant counts where it is raised: fatalError(Name, ...) or FatalError{Name, ...}.
        for name, n in re.findall(r"constexpr int (\w+) = (\d+);", text):
            if re.search(rf"(fatalError\(|FatalError\s*\w*\s*\{{){name}\b", text):
                numbers.add(int(n))
        numbers |= {int(n) for n in re.findall(r"fatalError\((\d+),", text)}
        numbers |= {int(n) for n in re.findall(r"_exit\((\d+)\)", text)}
    return numbers


def site_locations():
    text = (REPO / "src/driver/fatal.cpp").read_text()
    return set(re.findall(r'\{Site::\w+, "([0-9A-F]{4}:[0-9A-F]{4})"\}', text))


def check_status_table(table, man_statuses):
    mapping, default = errno_mapping()
    rows = {}
    for row in table["rows"]:
        rows[int(row[0])] = row[1]
    for status, meaning in rows.items():
        for name in re.findall(r"`(E[A-Z0-9]+)`", meaning):
            if name == "ENOENT" and status == 3:
                check("missing parent" in meaning, "status table: ENOENT under 3 is the missing-parent case")
                continue
            check(mapping.get(name) == status, f"status table: {name} gives {status}",
                  f"src/driver/os_error.cpp maps {name} to {mapping.get(name)}")
    listed = {name for meaning in rows.values() for name in re.findall(r"`(E[A-Z0-9]+)`", meaning)}
    for name, number in sorted(mapping.items()):
        check(name in listed, f"status table: names {name} ({number}) from os_error.cpp")
    other = [s for s, m in rows.items() if "any other reason" in m]
    check(other == [default], f"status table: 'any other reason' is the default {default}", f"rows: {other}")
    expected = numbers_in_source() | set(mapping.values())
    check(set(rows) == expected, "status table: every status that src/ can end with, and no other",
          f"README: {sorted(rows)}\nsrc/:   {sorted(expected)}")
    check(set(rows) == man_statuses, "tamro.1 EXIT STATUS lists the same statuses as the README",
          f"README: {sorted(rows)}\ntamro.1: {sorted(man_statuses)}")
    return rows


def check_location_table(table):
    readme = {row[0] for row in table["rows"]}
    source = site_locations()
    check(readme == source, "location table: the locations of src/driver/fatal.cpp",
          f"only in README: {sorted(readme - source)}\nonly in fatal.cpp: {sorted(source - readme)}")
    return readme


def digest(*paths):
    h = hashlib.sha256()
    for p in paths:
        h.update(Path(p).read_bytes())
    return h.hexdigest()


def check_naming_table(runner, table, tamro, example):
    for n, row in enumerate(table["rows"], 1):
        args = row[0].strip("`").split()
        reads = [r.strip() for r in row[1].split(",")]
        created = row[2]
        line5 = row[3]
        base = runner.work / "naming" / f"row{n}"
        if base.exists():
            shutil.rmtree(base)
        run = base / "run"
        run.mkdir(parents=True)
        for name in reads:
            target = run / name
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy(example.with_suffix(target.suffix), target)
        before = {p for p in base.rglob("*")}
        result = subprocess.run([str(tamro)] + args, cwd=run, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, timeout=60)
        lines = crlf_lines(result.stdout, f"naming table row {n}")
        what = f"naming table: tamro {' '.join(args)}"
        if not check(result.returncode == 0 and len(lines) == 5, f"{what} converts",
                     f"exit status {result.returncode}\n" + "\n".join(lines)):
            continue
        upper = args[0].upper()
        check(lines[2].startswith(f"{upper}.K_B: ") and lines[3].startswith(f"{upper}.K_E: "),
              f"{what}: report lines 3 and 4 name {upper}", "\n".join(lines))
        check(lines[4] == line5, f"{what}: report line 5 is '{line5}'", f"actual: {lines[4]}")
        new = sorted(str(p.relative_to(run)) if run in p.parents else os.path.relpath(p, run)
                     for p in set(base.rglob("*")) - before)
        check(new == [created], f"{what}: creates {created} and nothing else", f"created: {new}")


def check_live_errors(runner, tamro, example, statuses, locations):
    """Provokes statuses of the table for real and checks what stays on disk."""
    base = runner.work / "errors"
    if base.exists():
        shutil.rmtree(base)
    base.mkdir(parents=True)

    def level(dirname):
        d = base / dirname
        d.mkdir()
        for ext in (".k_b", ".k_e"):
            shutil.copy(example.with_suffix(ext), d / f"e1m1{ext}")
        return d

    def expect(what, status, location, args, cwd, report=None, **kw):
        if status not in statuses:
            bad(f"live error {status}: in the status table")
            return
        result = subprocess.run([str(tamro)] + args, cwd=cwd, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=60, **kw)
        lines = crlf_lines(result.stdout, what) if result.stdout is not None else []
        want = [] if location is None else [f"Runtime error {status:03d} at {location}."]
        if report is not None:
            want = report + want
        check(result.returncode == status and lines == want
              and (location is None or location in locations),
              f"live error {status}: {what}",
              f"exit status {result.returncode}\n" + diff_lines(want, lines))
        return result

    d = level("not_regular")
    (d / "e1m1.k_b").unlink()
    (d / "e1m1.k_b").mkdir()
    (d / "e1m1.map").write_bytes(b"old\r\n")
    expect("a directory as the brush file", 5, "0001:0010", ["e1m1"], d,
           stdin=subprocess.DEVNULL)
    check((d / "e1m1.map").read_bytes() == b"old\r\n",
          "after a loading failure an existing map file is untouched")

    d = level("empty")
    (d / "e1m1.k_e").write_bytes(b"")
    expect("an empty entity file", 100, "0001:0124", ["e1m1"], d, stdin=subprocess.DEVNULL)
    check(not (d / "e1m1.map").exists(), "after a loading failure no map file is created")

    d = level("cut")
    with open(d / "e1m1.k_b", "ab") as f:
        f.write(b"\0" * 7)
    expect("a brush file that ends in a cut-short record", 100, "0001:0024", ["e1m1"], d,
           stdin=subprocess.DEVNULL)

    d = level("files")
    # Descriptors 0, 1 and 2 are open: a limit of 3 leaves none for the brush file.
    expect("no descriptor left", 4, "0001:0010", ["e1m1"], d, stdin=subprocess.DEVNULL,
           preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (3, 3)))

    d = level("full")
    report = ["TAMRO - Brannockhille", "-" * 21, "E1M1.K_B: 10 brushes read.",
              "E1M1.K_E: 4 entities read.", "Writing: FULL.MAP"]
    if Path("/dev/full").exists():
        # A name with a "." is used as it is; the link leads to the device.
        os.symlink("/dev/full", d / "full.map")
        expect("a full disk (full.map a link to /dev/full)", 101, "0003:0020", ["e1m1", "full.map"], d,
               report=report, stdin=subprocess.DEVNULL)
    else:
        skip("live error 101", "no /dev/full here")

    d = level("map_is_dir")
    (d / "out.map").mkdir()
    report = report[:4] + ["Writing: OUT.MAP"]
    expect("a directory as the map file", 5, "0003:0010", ["e1m1", "out.map"], d, report=report,
           stdin=subprocess.DEVNULL)

    d = level("closed")
    inputs = digest(d / "e1m1.k_b", d / "e1m1.k_e")
    result = subprocess.run([str(tamro), "e1m1"], cwd=d, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            preexec_fn=lambda: os.close(1), timeout=60)
    check(result.returncode == 6 and result.stderr == b"", "live error 6: standard output closed",
          f"exit status {result.returncode}")
    check(digest(d / "e1m1.k_b", d / "e1m1.k_e") == inputs, "input files are never changed")

    d = level("interrupt")
    os.mkfifo(d / "wait.map")

    def default_interrupt():
        signal.signal(signal.SIGINT, signal.SIG_DFL)

    # Opening a FIFO for writing waits for a reader: the run stops right after its report.
    proc = subprocess.Popen([str(tamro), "e1m1", "wait.map"], cwd=d, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            preexec_fn=default_interrupt)
    seen = b""
    deadline = time.time() + 30
    while seen.count(b"\r\n") < 5 and time.time() < deadline:
        ready, _, _ = select.select([proc.stdout], [], [], 1.0)
        if not ready:
            continue
        chunk = os.read(proc.stdout.fileno(), 4096)
        if not chunk:
            break
        seen += chunk
    time.sleep(0.2)
    proc.send_signal(signal.SIGINT)
    try:
        rest, _ = proc.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        proc.kill()
        rest, _ = proc.communicate()
    check(proc.returncode == 255 and rest == b"" and seen.count(b"\r\n") == 5,
          "live error 255: Ctrl-C ends the run with no message",
          f"exit status {proc.returncode}, output after the report {rest!r}")


# --- the manual page -------------------------------------------------------------

def roff_text(line):
    line = re.sub(r"\\f[BIRP]", "", line)
    return line.replace("\\-", "-").replace("\\(dq", '"').replace("\\&", "")


def man_page(runner):
    page = REPO / "tamro.1"
    source = page.read_text()
    result = subprocess.run(["groff", "-man", "-ww", "-z", str(page)], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    check(result.returncode == 0 and result.stderr == b"", "tamro.1: groff -man -ww -z has no warnings",
          result.stderr.decode())
    result = subprocess.run(["man", "--warnings", "-l", str(page)], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, env=runner.env)
    check(result.returncode == 0 and result.stderr == b"" and b"EXIT STATUS" in result.stdout,
          "tamro.1: man --warnings -l renders cleanly", result.stderr.decode())
    th = re.search(r'^\.TH TAMRO 1 "[^"]*" "tamro ([0-9.]+)"', source, re.M)
    check(th is not None and th.group(1) == project_version(),
          f"tamro.1: .TH names version {project_version()} of CMakeLists.txt",
          th.group(0) if th else "no .TH line")
    sections = re.findall(r"^\.SH (.+)$", source, re.M)
    for name in ("NAME", "SYNOPSIS", "DESCRIPTION", "FILES", "EXIT STATUS", "EXAMPLES"):
        check(name in sections, f"tamro.1: has section {name}")
    exit_part = source[source.index(".SH EXIT STATUS"):source.index(".SH EXAMPLES")]
    statuses = {int(n) for n in re.findall(r"^\.TP\n\.B (\d+)$", exit_part, re.M)}
    examples = source[source.index(".SH EXAMPLES"):]
    transcripts = [[roff_text(l) for l in block.split("\n") if l]
                   for block in re.findall(r"^\.nf\n(.*?)^\.fi$", examples, re.M | re.S)]
    naming = re.findall(r"^\.B (tamro .+)\n(.+)$", examples, re.M)
    return statuses, transcripts, [(cmd, roff_text(text)) for cmd, text in naming], result.stdout.decode()


# --- the Debian package ------------------------------------------------------------

def project_version():
    text = (REPO / "CMakeLists.txt").read_text()
    return re.search(r"project\(tamro VERSION ([0-9.]+)", text).group(1)


def check_deb(runner, example, reference_map):
    if not check(runner.deb_dir is not None, "README has a '(cd DIR && cpack -G DEB)' command"):
        return
    debs = sorted(glob.glob(str(runner.deb_dir / "tamro_*.deb")))
    if not check(len(debs) == 1, f"Debian package: {runner.deb_dir.name}/tamro_*.deb exists", f"found {debs}"):
        return
    deb = debs[0]

    def field(name):
        return subprocess.run(["dpkg-deb", "-f", deb, name], stdout=subprocess.PIPE).stdout.decode().strip()

    check(field("Package") == "tamro", "Debian package: Package tamro")
    check(field("Version") == project_version(), f"Debian package: Version {project_version()}",
          field("Version"))
    for name in ("Maintainer", "Description", "Section", "Architecture"):
        check(field(name) != "", f"Debian package: {name} is set")
    contents = subprocess.run(["dpkg-deb", "-c", deb], stdout=subprocess.PIPE).stdout.decode()
    for path in ("./usr/bin/tamro", "./usr/share/man/man1/tamro.1.gz", "./usr/share/doc/tamro/README.md",
                 "./usr/share/doc/tamro/copyright"):
        check(path in contents, f"Debian package: holds {path}", contents)
    root = runner.work / "deb-root"
    if root.exists():
        shutil.rmtree(root)
    subprocess.run(["dpkg-deb", "-x", deb, str(root)], check=True)
    man = subprocess.run(["zcat", str(root / "usr/share/man/man1/tamro.1.gz")], stdout=subprocess.PIPE).stdout
    check(man == (REPO / "tamro.1").read_bytes(), "Debian package: the manual page is tamro.1")
    binary = root / "usr/bin/tamro"
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]",
                        subprocess.run(["readelf", "-d", str(binary)], stdout=subprocess.PIPE).stdout.decode())
    depends = field("Depends")
    # The README promises a package on Debian's shared MPFR.
    check(any(lib.startswith("libmpfr.so.6") for lib in needed),
          "Debian package: tamro uses the shared MPFR", f"NEEDED: {needed}")
    check(re.search(r"\blibmpfr6\b", depends) is not None,
          "Debian package: Depends names libmpfr6", f"Depends: {depends}")
    run = runner.work / "deb-run"
    if run.exists():
        shutil.rmtree(run)
    run.mkdir()
    for ext in (".k_b", ".k_e"):
        shutil.copy(example.with_suffix(ext), run / f"e1m1{ext}")
    result = subprocess.run([str(binary), "e1m1"], cwd=run, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
    check(result.returncode == 0 and (run / "e1m1.map").read_bytes() == reference_map,
          "Debian package: its tamro writes the same e1m1.map as the installed one")


# --- layout ------------------------------------------------------------------------

def check_layout(text):
    start = text.index("## Layout")
    part = text[start:text.index("\n## ", start + 3)]
    named = set(re.findall(r"^- `([^`/]+)/`", part, re.M))
    listed = subprocess.run(["git", "-C", str(REPO), "ls-files"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL).stdout.decode().split("\n")
    folders = {name.split("/")[0] for name in listed if "/" in name}
    if not folders:
        skip("Layout", "not a git checkout")
        return
    check(folders <= named, "Layout: a line for every top-level folder",
          f"without a line: {sorted(folders - named)}")
    for folder in sorted(named):
        check((REPO / folder).is_dir(), f"Layout: {folder}/ exists")
    for sub in re.findall(r"^  - `(src/[^`]+)/`", part, re.M):
        check((REPO / sub).is_dir(), f"Layout: {sub}/ exists")


# --- main --------------------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--work", help="scratch directory (default: a new temporary one)")
    parser.add_argument("--keep", action="store_true", help="keep the scratch directory")
    args = parser.parse_args()
    work = Path(args.work).resolve() if args.work else Path(tempfile.mkdtemp(prefix="tamro-check-docs-"))
    work.mkdir(parents=True, exist_ok=True)
    say(f"scratch copy in {work}")
    copy_tree(work)
    runner = Runner(work)

    text = (REPO / "README.md").read_text()
    items = parse_markdown(text)
    man_statuses, man_transcripts, man_naming, _ = man_page(runner)

    # 1. Every command and transcript, in README order.
    marked = {}
    for item in items:
        where = f"README:{item['line']}"
        if item["kind"] == "table":
            marked[item["marker"]] = item
            continue
        if item["marker"] == "transcript":
            tamro = shutil.which("tamro", path=runner.env["PATH"])
            if not check(tamro == str(runner.home / ".local/bin/tamro"),
                         f"{where}: tamro on PATH is the one the README installed", f"found {tamro}"):
                continue
            run_transcript(runner, item["lines"], runner.tree, where)
        elif item["marker"]:
            marked[item["marker"]] = item
        elif item["lang"] == "sh":
            for line in item["lines"]:
                command, comment = split_comment(line)
                if command:
                    run_readme_command(runner, command, comment, where)

    # 2. Shown outputs against real ones.
    block = marked.get("output of bash scripts/convert-example")
    result = runner.outputs.get("bash scripts/convert-example")
    if check(block is not None and result is not None, "README shows the quick-start output"):
        actual = crlf_lines(result.stdout, "quick start")
        check(actual == block["lines"], "quick start: stdout of bash scripts/convert-example",
              diff_lines(block["lines"], actual))
    for key, path, tail in (("head of build/e1m1.map", "build/e1m1.map", False),
                            ("tail of e1m1.map", "e1m1.map", True)):
        block = marked.get(key)
        file = runner.tree / path
        if check(block is not None and file.is_file(), f"README shows the {key} and the file exists"):
            lines = crlf_lines(file.read_bytes(), path)
            n = len(block["lines"])
            actual = lines[-n:] if tail else lines[:n]
            check(actual == block["lines"], f"{key}: {n} lines", diff_lines(block["lines"], actual))

    example = runner.tree / "examples" / "e1m1"
    tamro = runner.home / ".local/bin/tamro"
    if not check(tamro.is_file(), "the README's install command put tamro in ~/.local/bin"):
        return finish(work, args.keep)

    # 3. Tables against the binary and the source.
    if check("naming table" in marked, "README has the naming table"):
        check_naming_table(runner, marked["naming table"], tamro, example)
    statuses = {}
    if check("status table" in marked, "README has the status table"):
        statuses = check_status_table(marked["status table"], man_statuses)
    locations = set()
    if check("location table" in marked, "README has the location table"):
        locations = check_location_table(marked["location table"])
    check_live_errors(runner, tamro, example, statuses, locations)

    # 4. The manual page's examples against the same runs.
    naming_rows = {row[0].strip("`"): row for row in marked["naming table"]["rows"]} if "naming table" in marked else {}
    for command, text_line in man_naming:
        args_text = command[len("tamro "):]
        row = naming_rows.get(args_text)
        if check(row is not None, f"tamro.1 example '{command}' is a row of the README's naming table"):
            check(f"({row[3]})" in text_line and f"writes {row[2]}" in text_line,
                  f"tamro.1 example '{command}' agrees with the naming table", text_line)
    mandir = work / "man-example"
    if mandir.exists():
        shutil.rmtree(mandir)
    mandir.mkdir()
    for ext in (".k_b", ".k_e"):
        shutil.copy(example.with_suffix(ext), mandir / f"e1m1{ext}")
    for n, lines in enumerate(man_transcripts):
        if lines and lines[0].startswith("$ "):
            run_transcript(runner, lines, mandir, f"tamro.1 EXAMPLES block {n + 1}")

    # 5. The Debian package that the README's cpack command made.
    reference = (runner.tree / "e1m1.map").read_bytes() if (runner.tree / "e1m1.map").is_file() else b""
    check_deb(runner, example, reference)

    # 6. Layout.
    check_layout(text)
    return finish(work, args.keep)


def finish(work, keep):
    if not keep:
        shutil.rmtree(work, ignore_errors=True)
    else:
        say(f"kept {work}")
    print(f"docs: {passed} passed, {failed} failed, {skipped} skipped", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
