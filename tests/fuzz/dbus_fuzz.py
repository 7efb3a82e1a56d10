#!/usr/bin/python3
"""Random automation calls against the program on a private bus.

Several client processes call random methods of the three interfaces with
random and boundary arguments (huge and negative numbers, NaN, odd paths,
objects of other clients), release, reconnect and are killed, while k11sim
is killed and restarted now and then. After each round the fuzzer checks that
no sanitizer report appeared, that no file changed that no call named, that
the transmitter is not simulating once every client is gone, and that the
program answers a new client. The call sequences follow from the seed alone
(timing still differs from run to run). Exit status 1 on a finding.

    tests/fuzz/dbus_fuzz.py --bin build-san/bin --seconds 120 --seed 1
"""
import argparse
import hashlib
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
INTERFACES = os.path.join(SOURCE, "src", "automation", "interfaces")
NAMES = {
    "Application": "Setup_736.Application",
    "Document": "Setup_736.Document",
    "OnlineObject": "Setup_736.OnlineObject",
}
IFACE = {
    "Application": "Setup_736.IApplication",
    "Document": "Setup_736.IDocument",
    "OnlineObject": "Setup_736.IOnlineObj",
}
# Calls that may take long: a transfer, a port search.
LONG = {"DownLoad", "UpLoad", "GoOnline"}
CALL_TIMEOUT = 60
LONG_TIMEOUT = 300


def methods():
    """Method name -> in signature of each interface, from the interface files."""
    table = {}
    for kind, iface in IFACE.items():
        root = ET.parse(os.path.join(INTERFACES, iface + ".xml")).getroot()
        node = root.find("interface[@name='%s']" % iface)
        table[kind] = [
            (m.get("name"), "".join(a.get("type") for a in m.findall("arg") if a.get("direction") == "in"))
            for m in node.findall("method")
        ]
    return table


# ---- one client ------------------------------------------------------------


class Client:
    def __init__(self, address, seed, files, steps):
        import dbus

        self.dbus = dbus
        self.address = address
        self.rng = random.Random(seed)
        self.files = files
        self.steps = steps
        self.table = methods()
        self.held = []  # (kind, path)
        self.bus = dbus.bus.BusConnection(address)

    def out(self, **record):
        sys.stdout.write(json.dumps(record) + "\n")
        sys.stdout.flush()

    def integer(self):
        return self.rng.choice(
            [0, 1, -1, 7, 15, 254, 255, 256, 263, 65535, 65536, -32768, 2**31 - 1, -(2**31),
             self.rng.randint(-1000, 1000), self.rng.randint(0, 300)]
        )

    def double(self):
        return self.rng.choice(
            [0.0, 3.8, 4.0, 12.0, 20.5, 20.6, 3.79, -1.0, 100.0, -273.15, 1e308, -1e308, 5e-324,
             float("nan"), float("inf"), float("-inf"), self.rng.uniform(-500, 1500)]
        )

    def string(self):
        named = self.rng.choice(self.files)
        return self.rng.choice(
            [named, named, named, "", "/", "relative.736", os.path.dirname(named), "/dev/null",
             "/nonexistent/dir/x.736", named + "\n", os.path.dirname(named) + "/new-%d.736" % self.rng.randint(0, 3),
             "/proc/self/status", "x" * 5000, os.path.dirname(named) + "/ä ö.736"]
        )

    def path(self, kind=None):
        own = [p for k, p in self.held if kind is None or k == kind]
        r = self.rng.random()
        if own and r < 0.7:
            return self.rng.choice(own)
        if r < 0.9:
            # Probably another client's object, or one that went.
            k = kind or self.rng.choice(list(NAMES))
            return "/%s/%d" % (k, self.rng.randint(1, 60))
        return self.rng.choice(["/", "/Document", "/OnlineObject/0", "/Application/-1",
                                "/Document/99999999999", "/x/y/z"])

    def argument(self, sig):
        if sig == "i":
            return self.dbus.Int32(self.integer())
        if sig == "d":
            return self.dbus.Double(self.double())
        if sig == "s":
            return self.dbus.String(self.string())
        if sig == "o":
            return self.dbus.ObjectPath(self.path("Document"))
        raise ValueError(sig)

    def call(self, service, path, iface, method, args, timeout):
        for a in args:
            if isinstance(a, str) and a.startswith("/") and method in ("OpenFile", "LoadFile", "SaveFileAs"):
                self.out(named=str(a))
        # Where and with what, and when it started, for a kept round's records.
        where = dict(path=str(path), args=repr(list(args))[:200], t=round(time.time(), 3))
        try:
            obj = self.bus.get_object(service, path, introspect=False)
            reply = obj.get_dbus_method(method, iface)(*args, timeout=timeout)
            self.out(call=method, result="ok", **where)
            return reply
        except self.dbus.exceptions.DBusException as e:
            name = e.get_dbus_name() or ""
            message = e.get_dbus_message() or ""
            if name == "org.freedesktop.DBus.Error.NoReply" and "disconnected" not in message:
                self.out(call=method, result="unanswered", message=message, **where)
            elif name == "org.freedesktop.DBus.Error.NoReply":
                self.out(call=method, result="lost", message=message, **where)
            else:
                self.out(call=method, result="error", name=name, **where)
            return None

    def create(self, kind):
        path = self.call(NAMES[kind], "/", "Setup_736.IClassFactory", "CreateInstance", [], CALL_TIMEOUT)
        if path is not None and str(path) != "/":
            self.held.append((kind, str(path)))

    def step(self):
        r = self.rng.random()
        if r < 0.12 or not self.held:
            self.create(self.rng.choice(list(NAMES)))
            return
        if r < 0.16:
            kind, path = self.rng.choice(self.held)
            self.call(NAMES[kind], path, IFACE[kind], "Release", [], CALL_TIMEOUT)
            self.held.remove((kind, path))
            return
        if r < 0.17:
            # A new connection: every reference of the old one goes.
            self.bus.close()
            self.bus = self.dbus.bus.BusConnection(self.address)
            self.held = []
            self.out(reconnect=1)
            return
        kind = self.rng.choice(list(NAMES))
        name, sig = self.rng.choice(self.table[kind])
        if name == "Quit" and self.rng.random() < 0.9:
            name, sig = "SetSilent", "i"
        path = self.path(kind)
        args = [self.argument(c) for c in sig]
        # Documents are reached through the Application's name, as OpenFile hands them out.
        service = NAMES["Application"] if kind == "Document" and self.rng.random() < 0.5 else NAMES[kind]
        if name == "SetSilent":
            # SetSilent(0) lets a message box wait for a user who is not there.
            args = [self.dbus.Int32(self.rng.choice([1, -1, 7, 2**31 - 1, -(2**31)]))]
        if name in ("WriteWord", "WriteShort", "WriteLong") and (
                int(args[0]) == 0 or (name == "WriteLong" and int(args[0]) == 255)):
            # Word 0 holds the simulation bit that the round's end checks.
            args[0] = self.dbus.Int32(1)
        if name == "StartMeasuring":
            args = [self.dbus.Int32(self.rng.choice([0, 1, 3, -1, 2**31 - 1])),
                    self.dbus.Int32(self.rng.choice([0, 1, -1, 2**31 - 1]))]
        reply = self.call(service, path, IFACE[kind], name, args, LONG_TIMEOUT if name in LONG else CALL_TIMEOUT)
        if name in ("OpenFile", "NewFile") and reply is not None and str(reply) != "/":
            self.held.append(("Document", str(reply)))

    def run(self):
        for _ in range(self.steps):
            self.step()
            if self.rng.random() < 0.05:
                time.sleep(self.rng.uniform(0, 0.5))


# ---- the driver --------------------------------------------------------------


def digest(folder):
    state = {}
    for root, _, names in os.walk(folder):
        for n in names:
            p = os.path.join(root, n)
            try:
                with open(p, "rb") as f:
                    state[p] = hashlib.sha256(f.read()).hexdigest()
            except OSError:
                state[p] = None
    return state


class Fuzzer:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.bin = os.path.abspath(args.bin)
        self.work = tempfile.mkdtemp(prefix="k11-dbus-fuzz-")
        self.home = os.path.join(self.work, "home")
        self.files_dir = os.path.join(self.work, "files")
        self.logs = os.path.join(self.work, "sanitizer")
        self.link = os.path.join(self.work, "tty")
        self.memory = os.path.join(self.work, "memory.txt")
        for d in (self.home, self.files_dir, self.logs, os.path.join(self.home, "run")):
            os.makedirs(d, exist_ok=True)
        os.chmod(os.path.join(self.home, "run"), 0o700)
        self.env = dict(os.environ)
        for v in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
            self.env.pop(v, None)
        self.env.update(
            HOME=self.home,
            XDG_DATA_HOME=os.path.join(self.home, "data"),
            XDG_CONFIG_HOME=os.path.join(self.home, "config"),
            XDG_RUNTIME_DIR=os.path.join(self.home, "run"),
            QT_QPA_PLATFORM="offscreen",
            ASAN_OPTIONS="detect_leaks=1:log_path=%s/asan" % self.logs,
            LSAN_OPTIONS="suppressions=%s/scripts/lsan.supp:print_suppressions=0" % SOURCE,
            UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=%s/ubsan" % self.logs,
        )
        self.sim = None
        self.bus = None
        self.stats = dict(rounds=0, calls=0, ok=0, errors=0, unanswered=0, lost=0, clients_killed=0,
                          sim_restarts=0, lingering=0)
        self.findings = []

    # ---- processes ----
    def start_sim(self):
        self.sim = subprocess.Popen(
            [os.path.join(self.bin, "k11sim"), "--link", self.link, "--memory-out", self.memory],
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.sim.stdout.readline()

    def stop_sim(self, kill=False):
        if self.sim and self.sim.poll() is None:
            self.sim.send_signal(signal.SIGKILL if kill else signal.SIGTERM)
            self.sim.wait()
        self.sim = None

    def start_bus(self):
        # The daemon's output and that of the programs it starts.
        self.bus_log = open(os.path.join(self.work, "bus.log"), "w")
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                    env=self.env, stdout=subprocess.PIPE, stderr=self.bus_log)
        self.address = self.bus.stdout.readline().decode().strip()
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.address

    def setup(self):
        subprocess.run([os.path.join(self.bin, "k11setup"), "/REGSERVER"], env=self.env, check=True,
                       timeout=60)
        conf = os.path.join(self.home, "config", "ORVA")
        os.makedirs(conf, exist_ok=True)
        with open(os.path.join(conf, "ORVA-qSENTO K11 pt Setup-Programm.conf"), "w") as f:
            f.write("[Setup-Protokoll]\nCOM=1\nPort1=%s\n" % self.link)
            for i in range(2, 10):
                f.write("Port%d=/nonexistent/k11-port%d\n" % (i, i))
        self.files = []
        for name in ("a.736", "b.736", "c.736"):
            p = os.path.join(self.files_dir, name)
            subprocess.run([os.path.join(self.bin, "k11ctl"), "new", p], env=self.env, check=True,
                           stdout=subprocess.DEVNULL, timeout=60)
            self.files.append(p)
        self.start_bus()
        self.start_sim()

    def program_pid(self):
        out = subprocess.run(
            ["dbus-send", "--bus=" + self.address, "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.GetConnectionUnixProcessID",
             "string:" + NAMES["Application"]], capture_output=True, text=True, timeout=10)
        return int(out.stdout.split()[-1]) if out.returncode == 0 else None

    def cleanup(self):
        pid = self.program_pid() if self.bus else None
        if pid:
            os.kill(pid, signal.SIGTERM)
            for _ in range(100):
                if not os.path.exists("/proc/%d" % pid):
                    break
                time.sleep(0.1)
        self.stop_sim()
        if self.bus:
            self.bus.terminate()
            self.bus.wait()
        if not self.args.keep:
            shutil.rmtree(self.work, ignore_errors=True)

    # ---- a round ----
    def round(self, number):
        seeds = [self.rng.randrange(2**32) for _ in range(self.args.clients)]
        steps = [self.rng.randint(20, 120) for _ in seeds]
        kills = [self.rng.random() < 0.3 for _ in seeds]
        kill_after = [self.rng.uniform(0.5, 8) for _ in seeds]
        sim_kill = self.rng.random() < 0.25
        sim_kill_after = self.rng.uniform(0.5, 6)
        before = digest(self.files_dir)
        started = time.monotonic()
        clients = []
        for i, seed in enumerate(seeds):
            out = tempfile.TemporaryFile(mode="w+")
            p = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--client", self.address,
                                  "--seed", str(seed), "--steps", str(steps[i]), "--files"] + self.files,
                                 env=self.env, stdout=out, stderr=subprocess.DEVNULL)
            clients.append((p, out))
        sim_killed = False
        while any(p.poll() is None for p, _ in clients):
            now = time.monotonic() - started
            for i, (p, _) in enumerate(clients):
                if kills[i] and now > kill_after[i] and p.poll() is None:
                    p.kill()
                    kills[i] = False
                    self.stats["clients_killed"] += 1
            if sim_kill and not sim_killed and now > sim_kill_after:
                self.stop_sim(kill=True)
                time.sleep(self.rng.uniform(0, 2))
                self.start_sim()
                sim_killed = True
                self.stats["sim_restarts"] += 1
            if now > LONG_TIMEOUT + 120:
                self.findings.append("round %d: a client did not end" % number)
                for p, _ in clients:
                    p.kill()
            time.sleep(0.05)
        named = set()
        found = len(self.findings)
        for p, out in clients:
            out.seek(0)
            for line in out:
                try:
                    r = json.loads(line)
                except ValueError:
                    continue
                if "named" in r:
                    named.add(os.path.realpath(r["named"].rstrip("\n")))
                    named.add(r["named"])
                if "call" in r:
                    self.stats["calls"] += 1
                    key = {"ok": "ok", "error": "errors", "unanswered": "unanswered", "lost": "lost"}[r["result"]]
                    self.stats[key] += 1
                    if r["result"] == "unanswered":
                        self.findings.append("round %d: %s unanswered (%s)" % (number, r["call"], r.get("message")))
        if self.args.keep and len(self.findings) > found:
            # The calls of a round with a finding, one file per client.
            for i, (_, out) in enumerate(clients):
                out.seek(0)
                with open(os.path.join(self.work, "round-%d-client-%d.jsonl" % (number, i)), "w") as f:
                    f.write(out.read())
        self.check(number, before, named)
        self.stats["rounds"] += 1

    def check(self, number, before, named):
        # Every client is gone: the program ends (an automation run) after its
        # last transfer; then the simulator tells whether it is still simulating.
        deadline = time.monotonic() + 60
        while self.program_pid() and time.monotonic() < deadline:
            time.sleep(0.2)
        pid = self.program_pid()
        if pid:
            # Not a finding: a call that reached the bus after the program
            # ended (a Quit, the last release) starts it again, and a run that
            # never hands out a reference does not end by itself.
            self.stats["lingering"] += 1
            os.kill(pid, signal.SIGTERM)
            while self.program_pid() and time.monotonic() < deadline + 30:
                time.sleep(0.2)
        if self.sim and self.sim.poll() is None:
            self.stop_sim()
            words = {}
            with open(self.memory) as f:
                for line in f:
                    a, v = line.split()
                    words[int(a)] = int(v, 16)
            if words.get(0, 0) & 0x10:
                self.findings.append("round %d: the transmitter is left simulating" % number)
        self.start_sim()
        after = digest(self.files_dir)
        for p in set(before) | set(after):
            if before.get(p) != after.get(p) and p not in named and os.path.realpath(p) not in named:
                self.findings.append("round %d: %s changed, no call named it" % (number, p))
        # The program answers a new client (started again by the bus).
        probe = subprocess.run(
            [sys.executable, "-c",
             "import dbus,sys; b=dbus.bus.BusConnection(sys.argv[1]); "
             "p=b.get_object('Setup_736.Application','/').CreateInstance(dbus_interface='Setup_736.IClassFactory',"
             " timeout=60); b.get_object('Setup_736.Application',p).Release(dbus_interface='Setup_736.IApplication')",
             self.address], env=self.env, capture_output=True, text=True, timeout=120)
        if probe.returncode != 0:
            self.findings.append("round %d: the program does not answer: %s" % (number, probe.stderr[-500:]))
        reports = sorted(os.listdir(self.logs))
        if reports:
            for r in reports:
                with open(os.path.join(self.logs, r)) as f:
                    sys.stderr.write(f.read())
            self.findings.append("round %d: sanitizer reports %s" % (number, ", ".join(reports)))
            # Kept apart so the next round's reports are its own.
            keep = os.path.join(self.work, "reports-%d" % number)
            os.makedirs(keep)
            for r in reports:
                shutil.move(os.path.join(self.logs, r), keep)

    def skip(self, rounds):
        # Draws what the first rounds would draw, so a finding's round runs
        # again on its own (assuming each round's simulator kill came due).
        for _ in range(rounds):
            for _ in range(self.args.clients):
                self.rng.randrange(2**32)
            for _ in range(self.args.clients):
                self.rng.randint(20, 120)
            for _ in range(self.args.clients):
                self.rng.random()
            for _ in range(self.args.clients):
                self.rng.uniform(0.5, 8)
            if self.rng.random() < 0.25:
                self.rng.uniform(0.5, 6)
                self.rng.uniform(0, 2)
            else:
                self.rng.uniform(0.5, 6)

    def run(self):
        self.setup()
        end = time.monotonic() + self.args.seconds
        number = self.args.first_round - 1
        self.skip(number)
        while time.monotonic() < end and not (self.findings and self.args.stop):
            number += 1
            self.round(number)
        s = self.stats
        print("dbus_fuzz: seed %d, %d rounds, %d calls (%d answered with a result, %d with an error), "
              "%d unanswered, %d lost as the program ended, %d clients killed, %d simulator restarts, "
              "%d program runs left without clients, %d findings"
              % (self.args.seed, s["rounds"], s["calls"], s["ok"], s["errors"], s["unanswered"], s["lost"],
                 s["clients_killed"], s["sim_restarts"], s["lingering"], len(self.findings)))
        for f in self.findings:
            print("dbus_fuzz: finding: " + f)
        return 1 if self.findings else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=os.path.join(SOURCE, "build-san", "bin"), help="folder of k11setup, k11sim, k11ctl")
    parser.add_argument("--seconds", type=float, default=120, help="run this long (rounds are not cut short)")
    parser.add_argument("--seed", type=int, default=None, help="the seed (default: a random one, printed)")
    parser.add_argument("--clients", type=int, default=3)
    parser.add_argument("--first-round", type=int, default=1, help="start at this round of the seed's sequence")
    parser.add_argument("--stop", action="store_true", help="stop at the first finding")
    parser.add_argument("--keep", action="store_true", help="keep the work folder (sanitizer reports)")
    parser.add_argument("--client", metavar="ADDRESS", help=argparse.SUPPRESS)
    parser.add_argument("--steps", type=int, default=50, help=argparse.SUPPRESS)
    parser.add_argument("--files", nargs="*", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.client:
        Client(args.client, args.seed, args.files, args.steps).run()
        return 0
    if args.seed is None:
        args.seed = random.SystemRandom().randrange(2**31)
    print("dbus_fuzz: seed %d" % args.seed, flush=True)
    fuzzer = Fuzzer(args)
    try:
        return fuzzer.run()
    finally:
        fuzzer.cleanup()


if __name__ == "__main__":
    sys.exit(main())
