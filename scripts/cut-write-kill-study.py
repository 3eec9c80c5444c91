#!/usr/bin/env python3
"""Kill study of saves in place: a large document of two names (hard links)
is saved by a macro and the program is killed (SIGKILL) at a random moment of
the save; then it is opened unattended and a backup is saved over it.

    scripts/cut-write-kill-study.py build/zov [trials per setup] [folder] [seed]

Setups, after the kill:
  two-names     both names stay; opened by the name saved
  single-name   the other name removed; opened by the name saved
  other-folder  both names stay; opened by the other name, from its folder
  saved-gone    the name saved removed; opened by the other name, from its folder

A trial fails when a marked document is not refused with the name of a copy
that holds the newer work, when a document left old beside a whole newer copy
opens without naming it, when the backup's save removes that copy or does not
say where it is kept, or when the document mixes two versions unmarked.
Prints one line per trial and the counts per setup; exits 1 on any failure.
"""
import collections, os, random, re, shutil, signal, subprocess, sys, time

ZOV = os.path.abspath(sys.argv[1])
TRIALS = int(sys.argv[2]) if len(sys.argv) > 2 else 50
ROOT = os.path.abspath(sys.argv[3] if len(sys.argv) > 3 else "/tmp/zov-kill-study")
random.seed(int(sys.argv[4]) if len(sys.argv) > 4 else 1)
ENV = dict(os.environ, QT_QPA_PLATFORM="offscreen")
SETUPS = ("two-names", "single-name", "other-folder", "saved-gone")


def run(args, cwd, timeout=300):
    p = subprocess.run([ZOV] + args, cwd=cwd, env=ENV, capture_output=True, text=True, timeout=timeout)
    return p.returncode, p.stdout + p.stderr


def model(tag, n=20000):
    # A long model: its document takes a few MB, so that kills land inside the write.
    lines = [f"{tag} = 1"] + [f"v{i} = {i}  {{{'pad ' * 10}}}" for i in range(n)]
    return "\r\n".join(lines) + "\r\n"


def read(p):
    with open(p, "rb") as f:
        return f.read()


def temps(folder, name):
    return sorted(os.path.join(folder, e) for e in os.listdir(folder)
                  if e.startswith(name + ".") and e.endswith(".tmp"))


def make_sources():
    src = os.path.join(ROOT, "src")
    os.makedirs(src)
    for tag in ("OLD", "NEW", "BACKUP"):
        with open(os.path.join(src, tag + ".txt"), "w") as f:
            f.write(model(tag))
        with open(os.path.join(src, "save.zmf"), "w") as f:
            f.write(f"SAVE '{src}/{tag}.zov'\r\n")
        rc, out = run([os.path.join(src, tag + ".txt"), os.path.join(src, "save.zmf")], src)
        assert rc == 0, out
    return src


def start_save(src, folder, saved):
    with open(os.path.join(folder, "run.zmf"), "w") as f:
        f.write(f"SAVE '{saved}'\r\n")
    return subprocess.Popen([ZOV, os.path.join(src, "NEW.zov"), os.path.join(folder, "run.zmf")], cwd=folder,
                            env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def calibrate(src):
    """An uncut save: the new document's bytes, and the time from its temporary file to the program's end."""
    cal = os.path.join(ROOT, "cal")
    os.makedirs(os.path.join(cal, "a"))
    os.makedirs(os.path.join(cal, "b"))
    s = os.path.join(cal, "a", "s.zov")
    shutil.copyfile(os.path.join(src, "OLD.zov"), s)
    os.link(s, os.path.join(cal, "b", "t.zov"))
    p = start_save(src, cal, s)
    while p.poll() is None and not temps(os.path.join(cal, "a"), "s.zov"):
        pass
    start = time.time()
    p.wait()
    return read(s), time.time() - start


def named_copy(out, folder):
    found = re.findall(r"is kept in (\S+?\.tmp)", out)
    if not found:
        return None
    return found[0] if found[0].startswith("/") else os.path.join(folder, found[0])


def trial(src, setup, i, reference, window):
    t = os.path.join(ROOT, f"{setup}-{i}")
    a, b = os.path.join(t, "a"), os.path.join(t, "b")
    os.makedirs(a)
    os.makedirs(b)
    s, o = os.path.join(a, "s.zov"), os.path.join(b, "t.zov")
    shutil.copyfile(os.path.join(src, "OLD.zov"), s)
    os.link(s, o)
    old = read(s)
    past = time.time() - 3600
    os.utime(s, (past, past))
    p = start_save(src, t, s)
    # The kill lands at a random moment from the temporary file's first
    # appearance to the end an uncut save took.
    delay = random.uniform(0, window)
    while p.poll() is None and not temps(a, "s.zov"):
        pass
    start = time.time()
    while p.poll() is None and time.time() - start < delay:
        pass
    killed = p.poll() is None
    if killed:
        p.send_signal(signal.SIGKILL)
    p.wait()
    state = read(s)
    kind = ("ended" if state == reference else "marked" if state[:1] == b"\0"
            else "old" if state == old else "mixed")
    # Whole copies of the newer work that the document does not hold.
    newer = [x for x in temps(a, "s.zov") if read(x) == reference] if kind != "ended" else []
    if setup == "single-name":
        os.remove(o)
    if setup == "saved-gone":
        os.remove(s)
    opened, folder = (("s.zov", a) if setup in ("two-names", "single-name") else ("t.zov", b))
    rc, out = run([opened, os.path.join(ROOT, "none.zmf")], folder)
    refused = "is not a ZOV document" in out
    copy = named_copy(out, folder)
    copy_newer = copy is not None and os.path.exists(copy) and read(copy) == reference
    # An older document restored over the one opened: the copy stays, and the save says where.
    with open(os.path.join(t, "restore.zmf"), "w") as f:
        f.write(f"SAVE '{os.path.join(folder, opened)}'\r\n")  # a relative name is the macro's folder's
    rc2, out2 = run([os.path.join(src, "BACKUP.zov"), os.path.join(t, "restore.zmf")], folder)
    kept_at = named_copy(out2, folder) if "no save removes it" in out2 else None
    survived = all(os.path.exists(x) and read(x) == reference for x in newer)
    faults = []
    if kind == "mixed":
        faults.append("mixed unmarked")
    if kind == "marked" and not refused:
        faults.append("marked, opened")
    if kind == "marked" and not copy_newer:
        faults.append("refusal names no newer copy")
    if kind == "old" and newer and not copy_newer:
        faults.append("old, newer copy not named")
    if newer and not survived:
        faults.append("restore removed the copy")
    if newer and survived and (kept_at is None or not os.path.samefile(kept_at, newer[0])):
        faults.append("restore did not say where the copy is kept")
    if rc2 != 0:
        faults.append(f"restore exit {rc2}")
    return dict(setup=setup, killed=killed, kind=kind, newer=len(newer), refused=refused, named=copy is not None,
                copy_newer=copy_newer, survived=survived, told=kept_at is not None, faults=faults)


def main():
    shutil.rmtree(ROOT, ignore_errors=True)
    os.makedirs(ROOT)
    open(os.path.join(ROOT, "none.zmf"), "w").close()
    src = make_sources()
    reference, window = calibrate(src)
    print(f"document {len(reference)} bytes, save-to-exit window {window * 1000:.1f} ms", flush=True)
    rows = []
    for i in range(TRIALS):
        for setup in SETUPS:
            r = trial(src, setup, i, reference, window)
            print(r, flush=True)
            rows.append(r)
            shutil.rmtree(os.path.join(ROOT, f"{setup}-{i}"), ignore_errors=True)
    failed = 0
    for setup in SETUPS:
        mine = [r for r in rows if r["setup"] == setup]
        kinds = collections.Counter(r["kind"] for r in mine)
        marked = [r for r in mine if r["kind"] == "marked"]
        old = [r for r in mine if r["kind"] == "old" and r["newer"]]
        withcopy = [r for r in mine if r["newer"]]
        bad = [r for r in mine if r["faults"]]
        failed += len(bad)
        print(f"{setup}: {len(mine)} trials ({sum(r['killed'] for r in mine)} killed), states {dict(kinds)}; "
              f"marked refused naming the newer copy {sum(r['refused'] and r['copy_newer'] for r in marked)}"
              f"/{len(marked)}; old naming the newer copy {sum(r['copy_newer'] for r in old)}/{len(old)}; "
              f"copies kept by the restore {sum(r['survived'] for r in withcopy)}/{len(withcopy)}, "
              f"told where {sum(r['told'] for r in withcopy)}/{len(withcopy)}; failed trials {len(bad)} "
              f"{dict(collections.Counter(f for r in bad for f in r['faults']))}", flush=True)
    sys.exit(1 if failed else 0)


main()
