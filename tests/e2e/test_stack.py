"""Name lookup on both roads, and the packet road from its start to its end."""

import contextlib
import json
import random
import socket
import struct
import subprocess
from pathlib import Path

import pytest

from web_server import STALL, page, reply

HOST, OWN, LEASED, NOBODY = "10.0.0.1", "10.0.0.2", "10.0.0.50", "10.0.0.9"
ELSEWHERE = "192.0.2.1"  # The host's as well, but outside the wire's network.
TALL = (100, 50)


def ip(command):
    subprocess.run(["ip", *command.split()], check=True)


@pytest.fixture
def wire():
    """Lays a device whose far end is HOST, and gives the environment that sends the browser down that road."""

    def lay(road):
        ip(f"tuntap add wire mode {'tun' if road == 'tun' else 'tap'}")
        if road != "tun":
            ip("link set wire address 02:00:00:00:00:10")
        ip(f"address add {HOST}/24 dev wire")
        ip(f"address add {ELSEWHERE}/32 dev wire")
        ip("link set wire up")
        return {"QUORVEL_PKTDRV": None if road == "host" else "wire"}

    yield lay
    ip("link delete wire")


@pytest.fixture
def dnsmasq(tmp_path):
    """Starts a name server that knows www.site.test, with further options."""
    with contextlib.ExitStack() as cleanup:

        def start_dnsmasq(*options):
            command = ["dnsmasq", "--no-daemon", "--conf-file=/dev/null", "--no-resolv", "--no-hosts", "--no-ping"]
            command += ["--leasefile-ro", "--local=/test/", f"--host-record=www.site.test,{HOST}", *options]
            server = cleanup.enter_context(subprocess.Popen(command, stderr=subprocess.PIPE, text=True))
            cleanup.callback(server.kill)
            assert "started" in server.stderr.readline()

        yield start_dnsmasq


@contextlib.contextmanager
def udp_server(port):
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as server:
        server.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
        server.setsockopt(socket.SOL_SOCKET, socket.SO_BINDTODEVICE, b"wire" if port == 67 else b"")
        server.bind(("", port))
        server.settimeout(30)
        yield server


def who_asks(request):
    return page(f"Hello {request.client}!")


@pytest.mark.parametrize(
    "road, config, target",
    [
        ("tap", {"MY_IP": OWN}, HOST),
        ("tap", {"MY_IP": NOBODY, "ETHIP": f"02:00:00:00:00:11,{OWN}", "GATEWAY": HOST}, ELSEWHERE),
        ("tun", {"MY_IP": OWN}, ELSEWHERE),
    ],
)
def test_the_server_sees_the_stacks_own_address(wire, start, serve, road, config, target):
    env = wire(road)
    browser = start(serve({"/": who_asks}, address=target).url(), config=config, env=env)
    assert f"Hello {OWN}!" in browser.text
    assert browser.exit() == 0


def test_https_runs_over_packets(wire, start, serve, authority):
    env = wire("tap") | authority.trusted
    server = serve({"/": who_asks}, tls=authority.issue(HOST), address=HOST)
    assert f"Hello {OWN}!" in start(server.url(), config={"MY_IP": OWN}, env=env).text


@pytest.mark.parametrize("config", [{"MY_IP": "DHCP"}, {"showmetas": "NO"}])
def test_address_gateway_and_names_come_from_dhcp(wire, dnsmasq, start, serve, config):
    env = wire("tap")
    dnsmasq(f"--dhcp-range={LEASED},{LEASED}", "--domain=site.test", f"--host-record=far.site.test,{ELSEWHERE}")
    server = serve({"/": who_asks}, address=ELSEWHERE)
    assert f"Hello {LEASED}!" in start(server.url(host="far"), config=config, env=env).text


def test_a_bootp_reply_counts_only_from_the_named_server(wire, start, serve):
    env = wire("tap")
    server = serve({"/": who_asks}, address=HOST)
    with udp_server(67) as bootp:
        browser = start(server.url(), config={"MY_IP": "BOOTP", "BOOTP": ELSEWHERE}, env=env, wait=False)
        request = bootp.recv(1500)
        for sender, address in [(HOST, NOBODY), (ELSEWHERE, LEASED)]:
            answer = b"\x02" + request[1:16] + socket.inet_aton(address) + request[20:236] + bytes(64)
            source = (socket.IPPROTO_IP, 8, struct.pack("i4s4x", 0, socket.inet_aton(sender)))  # IP_PKTINFO
            bootp.sendmsg([answer], [source], 0, ("255.255.255.255", 68))
    browser.wait_for(f"Hello {LEASED}!")


def test_esc_puts_off_the_search_for_an_address_until_the_next_load(wire, dnsmasq, start, serve):
    env = wire("tap")
    server = serve({"/": who_asks}, address=HOST)
    browser = start(server.url(), config={"MY_IP": "DHCP", "BOOTPTO": 1000}, env=env, wait=False)
    browser.wait_for("Configuring through BOOTP/DHCP.")
    browser.send("\x1b")
    browser.settle()
    dnsmasq(f"--dhcp-range={LEASED},{LEASED}")
    browser.open(server.url())
    browser.wait_for(f"Hello {LEASED}!")


@pytest.mark.parametrize(
    "device, message, status",
    [
        ("absent", "NO PACKET DRIVER FOUND.", 1),
        ("lo", "NO PACKET DRIVER FOUND.", 1),
        ("wire", "No BOOTP/DHCP server answered.", 3),
    ],
)
def test_a_failed_start_ends_the_program_and_says_why(wire, start, device, message, status):
    env = wire("tap") | {"QUORVEL_PKTDRV": device}
    browser = start(f"http://{HOST}/", config={"BOOTPTO": 1}, env=env, wait=False)
    assert browser.wait_for_exit() == status
    assert message in browser.stderr
    assert browser.terminal_settings() == browser.first_terminal_settings


def test_a_download_is_whole_though_frames_are_lost(wire, start, serve, tmp_path):
    env = wire("tap")
    ip("link set wire txqueuelen 30")  # Less than a window.
    data = random.Random(1).randbytes(20_000_000)
    server = serve({"/a.bin": reply(data, type="application/octet-stream")}, address=HOST)
    browser = start(server.url("/a.bin"), config={"MY_IP": OWN}, env=env)
    browser.wait_for("Save file as")
    browser.press("Enter", wait=False)
    # The kernel may slow down a long way after losses, so only a standstill is a failure.
    saved = tmp_path / "a.bin"
    for size in range(0, len(data), 1_000_000):
        browser.wait_for(lambda: saved.exists() and saved.stat().st_size >= size, f"{size} bytes to be saved")
    browser.settle()
    assert saved.read_bytes() == data
    (device,) = json.loads(subprocess.check_output(["ip", "-json", "-statistics", "link", "show", "wire"]))
    assert device["stats64"]["tx"]["dropped"] > 0


def test_a_waiting_browser_sleeps_reassembles_and_heeds_esc(wire, start, serve):
    env = wire("tap")
    server = serve({"/": [STALL]}, address=HOST)
    browser = start(server.url(), config={"MY_IP": OWN, "SOCKDELAY": 1000}, env=env, size=TALL, wait=False)
    browser.wait_for(lambda: server.requests)

    # Far more fragments than there are buffers.
    with socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_ICMP) as icmp:
        icmp.settimeout(30)
        payload = bytes(4) + b"\x55\x55\xaa\xaa" * 1500  # Adds nothing to the checksum.
        for _ in range(10):
            icmp.sendto(b"\x08\x00\xf7\xff" + payload, (OWN, 0))
            assert icmp.recv(10_000)[24:] == payload

    # A program that spins never gives up the processor of its own accord.
    status = Path(f"/proc/{browser.process.pid}/status")
    naps = lambda: int(status.read_text().split("\nvoluntary_ctxt_switches:")[1].split()[0])
    before = naps()
    browser.wait_for(lambda: naps() > before + 3, "the program to sleep")

    browser.send("\x1b")
    assert "User Escaped" in browser.settle().text


def test_a_silent_server_times_out_over_packets(wire, start, serve):
    env = wire("tun")
    server = serve({"/": [STALL]}, address=HOST)
    browser = start(server.url(), config={"MY_IP": OWN, "SOCKDELAY": 1}, env=env, size=TALL)
    assert "Connection timed out" in browser.text


@pytest.mark.parametrize("road", ["host", "tap"])
class TestNames:
    CONFIG = {"MY_IP": OWN, "NAMESERVER": HOST, "DOMAINSLIST": "other.test,site.test"}

    def test_come_from_the_configured_server_and_domains(self, wire, dnsmasq, start, serve, road):
        env = wire(road)
        dnsmasq("--cname=alias.site.test,www.site.test")
        server = serve({"/": lambda request: page(f"Welcome to {request.headers['Host']}")}, address=HOST)
        browser = start(server.url(host="unknown.site.test"), config=self.CONFIG, env=env)
        assert not server.requests
        for name in ["www.site.test", "alias"]:
            browser.open(server.url(host=name))
            browser.wait_for(f"Welcome to {name}:")

    @pytest.mark.parametrize("by_esc", [True, False])
    def test_a_lookup_that_gets_no_answer_ends_and_the_next_load_works(self, wire, start, serve, road, by_esc):
        env = wire(road)
        server = serve({"/": page("Reached")}, address=HOST)
        config = self.CONFIG | {"DOMAINTO": 1000 if by_esc else 1}
        with udp_server(53) as silent:
            browser = start(server.url(host="www.site.test"), config=config, env=env, wait=False)
            silent.recv(512)
            if by_esc:
                browser.send("\x1b")
            browser.settle()
        assert not server.requests
        browser.open(server.url())
        browser.wait_for("Reached")
