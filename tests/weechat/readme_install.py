#!/usr/bin/env python3
"""The README's road to WeeChat from a fresh clone: copies the source tree as
a clone holds it (no build folders, no git files) into the work folder, runs
the README's first build command there and then the commands of its one-user
WeeChat install with HOME in the work folder, and starts WeeChat on that
home as a user does, with every plug-in it finds. Passes when the plug-in is
loaded and neither the core buffer nor WeeChat's log tells of an error.

Exits 0 when it passes, 1 when it fails, 77 (skipped) when weechat-headless
is not installed.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

SKIPPED = 77
BUILD_WAIT = 900  # seconds for the README's build
WEECHAT_WAIT = 60


def readme_blocks(readme):
    """The ```sh blocks of the README, each with the heading it is under."""
    blocks, heading, block = [], "", None
    for line in readme.splitlines():
        if block is None and line.startswith("#"):
            heading = line
        elif block is None and line.strip() == "```sh":
            block = []
        elif block is not None and line.strip() == "```":
            blocks.append((heading, "\n".join(block)))
            block = None
        elif block is not None:
            block.append(line)
    return blocks


def run(command, cwd, env, what, timeout):
    print(f"== {what}: {command}")
    sys.stdout.flush()
    try:
        done = subprocess.run(["sh", "-ec", command], cwd=cwd, env=env, timeout=timeout,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    except subprocess.TimeoutExpired:
        raise RuntimeError(f"{what} took longer than {timeout} s") from None
    output = done.stdout.decode("utf-8", "replace")
    if done.returncode != 0:
        raise RuntimeError(f"{what} failed with status {done.returncode}:\n{output[-4000:]}")
    return output


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    if shutil.which("weechat-headless") is None:
        print("SKIP: not installed: weechat-headless (Debian: weechat-headless weechat-plugins)")
        return SKIPPED

    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    clone = os.path.join(work, "clone")
    home = os.path.join(work, "home")
    os.makedirs(home)
    source = os.path.abspath(args.source)
    shutil.copytree(source, clone, symlinks=True,
                    ignore=lambda folder, names: [n for n in names if os.path.abspath(folder) == source and
                                                  (n == "build" or n.startswith(".git"))] +
                    [n for n in names if n == "__pycache__"])
    with open(os.path.join(clone, "README.md"), encoding="utf-8") as readme:
        blocks = readme_blocks(readme.read())
    build = blocks[0][1].splitlines()[0]
    install = next((text for heading, text in blocks if "WeeChat" in heading and "~/.local/share/weechat" in text),
                   None)
    if install is None:
        print("FAIL the README has no one-user WeeChat install")
        return 1

    # A user's environment: this home, no XDG folders of the machine's, the
    # build polite to a shared machine.
    env = {key: value for key, value in os.environ.items() if not key.startswith("XDG_")}
    env["HOME"] = home
    env.setdefault("CMAKE_BUILD_PARALLEL_LEVEL", "4")
    try:
        run(build, clone, env, "the README's first build command", BUILD_WAIT)
        run(install, clone, env, "the README's one-user WeeChat install", 60)
    except RuntimeError as error:
        print(f"FAIL {error}")
        return 1
    plugins = os.listdir(os.path.join(home, ".local", "share", "weechat", "plugins"))
    if plugins != ["zorvek.so"]:
        print(f"FAIL WeeChat's plug-in folder holds {plugins}, expected only zorvek.so")
        return 1

    # Every plug-in WeeChat finds, no scripts, no servers connected; the
    # core buffer's lines are read from the logger's file once WeeChat quits.
    commands = "/plugin list zorvek;/plugin reload zorvek;/quit"
    try:
        done = subprocess.run(["weechat-headless", "-a", "-s", "--stdout", "-r", commands], cwd=home, env=env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=WEECHAT_WAIT)
    except subprocess.TimeoutExpired:
        print(f"FAIL WeeChat did not quit within {WEECHAT_WAIT} s")
        return 1
    log = done.stdout.decode("utf-8", "replace")
    core_log = os.path.join(home, ".local", "share", "weechat", "logs", "core.weechat.weechatlog")
    try:
        with open(core_log, encoding="utf-8", errors="replace") as core:
            core_lines = [line.split("\t", 2)[1:] for line in core.read().splitlines()]
    except FileNotFoundError:
        print(f"FAIL no log of the core buffer; WeeChat printed:\n{log}")
        return 1
    failures = []
    if done.returncode != 0:
        failures.append(f"WeeChat exited with status {done.returncode}")
    if not any(len(line) == 2 and line[1].strip().startswith("zorvek: Chat in Zorvek") for line in core_lines):
        failures.append("/plugin list zorvek does not list it")
    if not any(line == ["", 'Plugin "zorvek" loaded'] for line in core_lines):
        failures.append("/plugin reload zorvek did not load it")
    errors = [line for line in core_lines if len(line) == 2 and (line[0] == "=!=" or "cannot run" in line[1])]
    errors += [line for line in log.splitlines() if re.search(r"(?i)error|failed|unable to load", line)]
    failures += [f"an error line: {line}" for line in errors]
    for failure in failures:
        print(f"FAIL {failure}")
    if failures:
        print("the core buffer:\n" + "\n".join("\t".join(line) for line in core_lines))
        return 1
    print("PASS the README's build and one-user install give a plug-in that loads by itself with no error line")
    return 0


if __name__ == "__main__":
    sys.exit(main())
