#!/usr/bin/env python3
"""Holds README.md and the manual pages against real runs and the program's tables.

Called by scripts/check-docs, which installs what it needs first.

  python3 scripts/check-docs.py [--work DIR] [--keep]

In a scratch copy of the source tree it runs the quick start (which builds
tamro), builds tools/print_tables, and compares every README block marked
`<!-- docs: ... -->` with what really happens: the quick-start output and map
head, the transcripts (`$ command` lines and their output, with that tamro on
PATH), the naming table (each row run in a directory of its own), the status
and location tables (against print_tables), the tail of e1m1.map, the texts of tamro-check's findings (against
print_tables, in the README and in tamro-check.1). The manual
pages must render without warnings; tamro.1 must list the same statuses and
its examples must come true.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
failed = 0


def check(condition, what, detail=""):
    global failed
    print(f"check-docs: {'ok  ' if condition else 'FAIL'}  {what}", flush=True)
    if not condition:
        failed += 1
        for line in str(detail).rstrip("\n").splitlines()[:40]:
            print(f"        {line}")
    return condition


def crlf_lines(data, what):
    """Console and map lines; every one must end with CR LF."""
    text = data.decode("latin-1")
    lines = text[:-2].split("\r\n") if text.endswith("\r\n") else [text]
    if text and any("\r" in line or "\n" in line for line in lines):
        check(False, f"{what}: every line ends with CR LF", repr(text[:200]))
        return text.replace("\r\n", "\n").rstrip("\n").split("\n")
    return lines if text else []


def diff(expected, actual):
    """The lines that differ, numbered from 1."""
    rows = []
    for n in range(max(len(expected), len(actual))):
        e = expected[n] if n < len(expected) else "<none>"
        a = actual[n] if n < len(actual) else "<none>"
        if e != a:
            rows.append(f"line {n + 1}\n  shown: {e}\n  real:  {a}")
    return "\n".join(rows)


def marked_blocks(text):
    """{marker: lines of the fenced block, or table rows} for `<!-- docs: marker -->`."""
    found, lines = {}, text.split("\n")
    for n, line in enumerate(lines):
        m = re.match(r"^<!--\s*docs:\s*(.*?)\s*-->$", line.strip())
        if not m:
            continue
        body, j = [], n + 1
        if lines[j].startswith("```"):
            j += 1
            while not lines[j].startswith("```"):
                body.append(lines[j])
                j += 1
        else:
            while j < len(lines) and lines[j].startswith("|"):
                body.append([c.strip() for c in lines[j].strip().strip("|").split("|")])
                j += 1
            body = body[2:]  # header and separator
        found.setdefault(m.group(1), []).append(body)
    return found


def run(command, cwd, env):
    return subprocess.run(["bash", "-c", command], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=1800)


def transcript(lines, cwd, env, where):
    """Runs each `$ command` and compares the lines after it with its output."""
    steps, last = [], None
    for line in lines:
        if line.startswith("$ "):
            steps.append((line[2:], []))
        elif steps:
            steps[-1][1].append(line)
    for command, shown in steps:
        if command == "echo $?":
            real = [str(last)]
        else:
            result = run(command, cwd, env)
            last, real = result.returncode, crlf_lines(result.stdout, f"{where}: {command}")
            check(result.stderr == b"", f"{where}: {command} writes nothing to standard error",
                  result.stderr.decode(errors="replace"))
        check(real == shown, f"{where}: $ {command}", diff(shown, real))


def naming_table(rows, tamro, example, work):
    for n, (args, reads, created, line5) in enumerate(rows, 1):
        args = args.strip("`").split()
        what = f"naming table: tamro {' '.join(args)}"
        cwd = work / "naming" / f"row{n}" / "run"
        for name in (r.strip() for r in reads.split(",")):
            (cwd / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy(example.with_suffix(Path(name).suffix), cwd / name)
        before = set(cwd.parent.rglob("*"))
        result = subprocess.run([str(tamro)] + args, cwd=cwd, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        lines = crlf_lines(result.stdout, what)
        upper = args[0].upper()
        check(result.returncode == 0 and len(lines) == 5 and lines[2].startswith(f"{upper}.K_B: ")
              and lines[3].startswith(f"{upper}.K_E: ") and lines[4] == line5,
              f"{what}: converts, reports {upper} and '{line5}'",
              f"exit status {result.returncode}\n" + "\n".join(lines))
        new = sorted(os.path.relpath(p, cwd) for p in set(cwd.parent.rglob("*")) - before)
        check(new == [created], f"{what}: creates {created} and nothing else", f"created: {new}")


def status_table(rows, tables, man_statuses):
    meaning = {int(row[0]): row[1] for row in rows}
    statuses = {0} | {int(n) for n, _ in tables["status"]}
    check(set(meaning) == statuses, "status table: the statuses print_tables lists, and 0",
          f"README:       {sorted(meaning)}\nprint_tables: {sorted(statuses)}")
    check(man_statuses == statuses, "tamro.1 EXIT STATUS: the statuses print_tables lists, and 0",
          f"tamro.1:      {sorted(man_statuses)}\nprint_tables: {sorted(statuses)}")
    mapping = {name: int(n) for name, n in tables["errno"]}
    fallback = mapping.pop("other")
    shown = {(name, s) for s, text in meaning.items() for name in re.findall(r"`(E[A-Z0-9]+)`", text)}
    def fits(name, status):
        # POSIX says ENOENT for a missing directory on the path too; opening tells them apart.
        if (name, status) == ("ENOENT", 3):
            return "missing parent" in meaning[3]
        return mapping.get(name) == status

    wrong = sorted(pair for pair in shown if not fits(*pair))
    missing = sorted((n, s) for n, s in mapping.items() if s != fallback and (n, s) not in shown)
    check(not wrong and not missing, "status table: each errno name under the status it gives",
          f"shown under another status: {[(n, s, mapping.get(n)) for n, s in wrong]}\n"
          f"not shown: {missing}")
    other = [s for s, text in meaning.items() if "any other reason" in text]
    check(other == [fallback], f"status table: 'any other reason' is {fallback}", f"rows: {other}")


def finding_texts(readme_rows, tables):
    """Each finding shown in the README and tamro-check.1 is a text the program prints, and
    each of the program's findings is shown in both, in one of its forms."""
    program = {text: row for row, text in tables["finding"]}
    rows = {row for row, _ in tables["finding"]}
    source = (REPO / "tamro-check.1").read_text()
    part = source[source.index(".SH FINDINGS"):source.index("\n.SH ", source.index(".SH FINDINGS") + 4)]

    def man_text(line):
        return (line.replace("\\(dq", '"').replace("\\-", "-").replace("\\&", "").replace("\\e", "\\"))

    shown = {"README finding table": [row[0].strip("`") for row in readme_rows],
             "tamro-check.1 FINDINGS": [man_text(t) for t in re.findall(r"^\.TP\n\.B (.+)$", part, re.M)]}
    for where, texts in shown.items():
        unknown = [t for t in texts if t not in program]
        check(not unknown, f"{where}: every finding is a text tamro-check prints",
              "not printed so:\n" + "\n".join(unknown))
        missing = sorted(rows - {program[t] for t in texts if t in program}, key=int)
        check(not missing, f"{where}: every finding tamro-check prints is shown",
              "\n".join(t for r, t in tables["finding"] if r in missing))


def man_pages(env, cwd, naming_rows):
    """Renders the pages; returns the statuses of tamro.1's EXIT STATUS."""
    for page in sorted(REPO.glob("tamro.[1-9]")):
        for command in (["groff", "-man", "-ww", "-z", str(page)], ["man", "--warnings", "-l", str(page)]):
            result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            check(result.returncode == 0 and result.stderr == b"" and
                  (command[0] == "groff" or b"NAME" in result.stdout),
                  f"{page.name}: {' '.join(command[:-1])} renders without warnings", result.stderr.decode())
    source = (REPO / "tamro.1").read_text()
    version = re.search(r"project\(tamro VERSION ([0-9.]+)", (REPO / "CMakeLists.txt").read_text()).group(1)
    check(re.search(rf'^\.TH TAMRO 1 "[^"]*" "tamro {re.escape(version)}"', source, re.M),
          f"tamro.1: .TH names version {version} of CMakeLists.txt")
    exit_part = source[source.index(".SH EXIT STATUS"):source.index("\n.SH ", source.index(".SH EXIT STATUS") + 4)]
    examples = source[source.index(".SH EXAMPLES"):]

    def text(line):
        return re.sub(r"\\f[BIRP]", "", line).replace("\\-", "-").replace("\\&", "")

    for n, block in enumerate(re.findall(r"^\.nf\n(.*?)^\.fi$", examples, re.M | re.S), 1):
        transcript([text(l) for l in block.split("\n") if l], cwd, env, f"tamro.1 EXAMPLES block {n}")
    rows = {row[0].strip("`"): row for row in naming_rows}
    for command, said in re.findall(r"^\.B tamro (.+)\n(.+)$", examples, re.M):
        row = rows.get(command)
        check(row is not None and f"writes {row[2]} ({row[3]})" in text(said),
              f"tamro.1 example 'tamro {command}' agrees with the naming table", said)
    return {int(n) for n in re.findall(r"^\.TP\n\.B (\d+)$", exit_part, re.M)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--work", help="scratch directory (default: a new temporary one)")
    parser.add_argument("--keep", action="store_true", help="keep the scratch directory")
    args = parser.parse_args()
    work = Path(args.work).resolve() if args.work else Path(tempfile.mkdtemp(prefix="tamro-check-docs-"))
    tree = work / "tree"
    shutil.rmtree(tree, ignore_errors=True)
    files = subprocess.run(["git", "-C", str(REPO), "ls-files", "-co", "--exclude-standard", "-z"],
                           stdout=subprocess.PIPE, check=True).stdout.decode().split("\0")
    for name in filter(lambda n: n and (REPO / n).is_file(), files):
        (tree / name).parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(REPO / name, tree / name)
    env = dict(os.environ, PATH=f"{tree}/build/src:{os.environ['PATH']}", MANPAGER="cat",
               MANWIDTH="80", LC_ALL="C.UTF-8")
    env.pop("MANPATH", None)

    quick = run("bash scripts/convert-example", tree, env)
    built = run("cmake --build build --target print_tables tamro-check tamro-wad tamro-view", tree, env)
    if not check(quick.returncode == 0 and built.returncode == 0, "quick start builds tamro, then print_tables and the companions",
                 (quick.stderr + built.stdout + built.stderr).decode(errors="replace")[-3000:]):
        return 1
    tables = {}
    printed = subprocess.run([str(tree / "build/tools/print_tables")], stdout=subprocess.PIPE, check=True)
    for line in printed.stdout.decode().splitlines():
        kind, *fields = line.split("\t")
        tables.setdefault(kind, []).append(fields)

    blocks = marked_blocks((REPO / "README.md").read_text())
    one = {key: value[0] for key, value in blocks.items() if len(value) == 1}
    keys = ("output of bash scripts/convert-example", "head of build/e1m1.map", "naming table",
            "status table", "location table", "tail of e1m1.map", "finding table")
    if not check(all(key in one for key in keys), "README shows one block of each kind",
                 f"missing or repeated: {[key for key in keys if key not in one]}"):
        return 1
    shown = one["output of bash scripts/convert-example"]
    check(crlf_lines(quick.stdout, "quick start") == shown, "quick start: what bash scripts/convert-example prints",
          diff(shown, crlf_lines(quick.stdout, "quick start")))
    for n, lines in enumerate(blocks.get("transcript", []), 1):
        transcript(lines, tree, env, f"README transcript {n}")
    for key, path, tail in (("head of build/e1m1.map", "build/e1m1.map", False),
                            ("tail of e1m1.map", "e1m1.map", True)):
        shown = one[key]
        real = crlf_lines((tree / path).read_bytes(), path) if (tree / path).is_file() else []
        real = real[-len(shown):] if tail else real[:len(shown)]
        check(real == shown, f"{key}: {len(shown)} lines", diff(shown, real))

    example = tree / "examples/e1m1"
    naming_table(one["naming table"], tree / "build/src/tamro", example, work)
    check([row[:2] for row in one["location table"]] == tables["location"],
          "location table: the locations and checks print_tables lists, in order",
          diff(["\t".join(r[:2]) for r in one["location table"]], ["\t".join(r) for r in tables["location"]]))
    finding_texts(one["finding table"], tables)
    man_dir = work / "man-example"
    man_dir.mkdir(exist_ok=True)
    for suffix in (".k_b", ".k_e"):
        shutil.copy(example.with_suffix(suffix), man_dir / f"e1m1{suffix}")
    status_table(one["status table"], tables, man_pages(env, man_dir, one["naming table"]))

    if args.keep:
        print(f"check-docs: kept {work}")
    else:
        shutil.rmtree(work, ignore_errors=True)
    print(f"check-docs: {'all passed' if not failed else f'{failed} failed'}", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
