#!/usr/bin/env python3
"""End-to-end test of dead keys in the real program under Xvfb: a dead grave
followed by a vowel types the accented vowel into a caption box, at a first
start, when libX11 compiles the compose table into the program's cache
folder, at a second start, when it reads the table from there, and at a
start whose cache folder cannot be made. The captions are read back from the
settings store after each confirmed exit.

The program runs as an ordinary user (nobody, when the test runs as root:
libX11 keeps no compose cache for root) with a home folder of its own.

Usage: compose_e2e.py PATH-TO-kelvo
"""
import os
import shutil
import stat
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kelvo_e2e import (Display, Kelvo, caption_box, center, clean_up, confirmed_exit, fail, run,  # noqa: E402
                       stored_texts)

NOBODY = 65534


def type_and_exit(exe, env, config, box, keys, want):
    """Starts the program, types `keys` into caption box `box`, ends it with a
    confirmed exit and checks that the store holds the caption `want`."""
    k = Kelvo(exe, env)
    k.click(*center(caption_box(box)))
    run("xdotool", "key", "--delay", "50", *keys)
    confirmed_exit(k)
    texts = stored_texts(config)
    if not any(want in t for t in texts):
        fail(f"keys {' '.join(keys)} in caption box {box} did not store {want!r}: {texts}")


def main():
    exe = sys.argv[1]
    for tool in ("Xvfb", "xdotool", "xmodmap", "import", "setpriv"):
        if not shutil.which(tool):
            fail(f"{tool} is missing (tools/install-deps.sh installs it)")
    tmp = tempfile.mkdtemp(prefix="kelvo-compose-")
    display = Display()
    try:
        home = os.path.join(tmp, "home")
        config = os.path.join(home, ".config")
        os.makedirs(config)
        launch = [exe]
        if os.geteuid() == 0:
            os.chmod(tmp, 0o711)
            for folder in (home, config):
                os.chown(folder, NOBODY, NOBODY)
            launch = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", exe]
        # Kelvo starts one program: a script that becomes the real one.
        starter = os.path.join(tmp, "kelvo-as-user")
        with open(starter, "w") as f:
            f.write("#!/bin/sh\nexec " + " ".join(f"'{a}'" for a in launch) + "\n")
        os.chmod(starter, 0o755)
        env = {k: v for k, v in os.environ.items() if k not in ("XDG_CACHE_HOME", "XCOMPOSECACHE", "XMODIFIERS")}
        env.update(HOME=home, XDG_CONFIG_HOME=config, LANG="it_IT.UTF-8", LC_ALL="it_IT.UTF-8")
        # A dead grave on a spare key, in the keyboard map before the program
        # starts.
        run("xmodmap", "-e", "keycode 251 = dead_grave")

        # First start: the compose table is compiled into the cache folder.
        type_and_exit(starter, env, config, 0, ["dead_grave", "e"], "è")
        cache = os.path.join(home, ".cache", "kelvo", "compose")
        for folder in (os.path.dirname(cache), cache):
            st = os.lstat(folder) if os.path.lexists(folder) else None
            if not st or not stat.S_ISDIR(st.st_mode) or stat.S_IMODE(st.st_mode) != 0o700:
                fail(f"{folder} is not an owner-only folder: {oct(st.st_mode) if st else 'missing'}")
        files = os.listdir(cache)
        if len(files) != 1:
            fail(f"libX11 wrote no compiled compose table into {cache}: {files}")
        written = os.stat(os.path.join(cache, files[0])).st_mtime_ns

        # Second start: the table comes from the cache, and is not written again.
        type_and_exit(starter, env, config, 1, ["dead_grave", "o"], "ò")
        if os.listdir(cache) != files or os.stat(os.path.join(cache, files[0])).st_mtime_ns != written:
            fail(f"the second start wrote the compose cache again: {os.listdir(cache)}")

        # A start whose cache folder cannot be made (a file where the cache
        # folder should be) composes all the same.
        blocked = os.path.join(tmp, "not-a-folder")
        with open(blocked, "w") as f:
            f.write("not a folder")
        type_and_exit(starter, dict(env, XDG_CACHE_HOME=blocked), config, 2, ["dead_grave", "a"], "à")
        print("kelvo compose e2e: ok")
    finally:
        clean_up(display, tmp)


if __name__ == "__main__":
    main()
