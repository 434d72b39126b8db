"""Fixtures for all end-to-end tests. See harness.py for how to work the browser.

    QUORVEL_PROGRAM=build/quorvel /usr/bin/python3 -m pytest tests/e2e -n auto
"""

import contextlib
import ctypes
import os
import subprocess
from pathlib import Path

import pytest

from certificates import Authority
from harness import Browser
from web_server import WebServer

CLONE_NEWUSER = 0x10000000
CLONE_NEWNET = 0x40000000


def unshare(flags):
    if ctypes.CDLL(None, use_errno=True).unshare(flags) != 0:
        raise OSError(ctypes.get_errno(), "the end-to-end tests need user and network namespaces")


def pytest_configure(config):
    """Becomes root in a user namespace, as `unshare -r` would. The workers inherit it."""
    if hasattr(config, "workerinput"):
        return
    user, group = os.geteuid(), os.getegid()
    unshare(CLONE_NEWUSER)
    Path("/proc/self/setgroups").write_text("deny")
    Path("/proc/self/uid_map").write_text(f"0 {user} 1")
    Path("/proc/self/gid_map").write_text(f"0 {group} 1")
    os.environ["PATH"] += ":/usr/sbin:/sbin"


@pytest.fixture(scope="session", autouse=True)
def private_network():
    """Every worker has a network of its own, with low ports and TAP devices and no way out of the machine."""
    unshare(CLONE_NEWNET)
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)


@pytest.fixture
def start(tmp_path):
    """Starts the browser in tmp_path with the arguments of Browser, and waits until it is idle unless wait=False.
    Every browser is ended and checked after the test."""
    with contextlib.ExitStack() as browsers:

        def start_browser(*arguments, wait=True, **options):
            browser = browsers.enter_context(contextlib.closing(Browser(tmp_path, *arguments, **options)))
            return browser.settle() if wait else browser

        yield start_browser


@pytest.fixture(scope="session")
def authority(tmp_path_factory):
    return Authority(tmp_path_factory.mktemp("authority"))


@pytest.fixture
def serve():
    """Starts a web server with the arguments of WebServer. Every one is stopped after the test."""
    with contextlib.ExitStack() as servers:
        yield lambda *arguments, **options: servers.enter_context(WebServer(*arguments, **options))
