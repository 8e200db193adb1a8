#!/usr/bin/python3
"""An FTP server for tests: Debian's pyftpdlib on 127.0.0.1, one user account, one folder.

It writes the port it listens on to --port-file once it accepts connections, and every command
it receives, one "VERB argument" line each, to --log (the password as "PASS ****"). Test faults:
--cut-first-stor N closes the data connection of the first STOR after N bytes and answers 426
(what arrived stays on disk); --refuse-size answers every SIZE with 502; --refuse-names TEXT
answers 553 to STOR and APPE of names holding TEXT.
"""
import argparse
import os

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

options = None
cuts_left = 0


def log_command(line):
    with open(options.log, "a", encoding="utf-8") as log:
        log.write(line + "\n")


class CuttingDTPHandler(DTPHandler):
    """Keeps the first --cut-first-stor bytes of the cut transfer, then drops the connection."""

    def __init__(self, sock, cmd_channel):
        super().__init__(sock, cmd_channel)
        self.cut_at = None

    def handle_read(self):
        global cuts_left
        if self.cut_at is None and self.cmd == "STOR" and cuts_left > 0:
            cuts_left -= 1
            self.cut_at = options.cut_first_stor
        if self.cut_at is None:
            return super().handle_read()
        chunk = self.recv(self.ac_in_buffer_size)
        room = self.cut_at - self.tot_bytes_received
        self.tot_bytes_received += len(chunk)
        self.file_obj.write(chunk[:max(room, 0)])
        if self.tot_bytes_received >= self.cut_at:
            self.file_obj.flush()
            self._resp = ("426 Connection cut.", self.cmd_channel.log)
            self.close()

    handle_read_event = handle_read


class TestFTPHandler(FTPHandler):
    dtp_handler = CuttingDTPHandler

    def pre_process_command(self, line, cmd, arg):
        log_command("PASS ****" if cmd == "PASS" else line)
        return super().pre_process_command(line, cmd, arg)

    def ftp_SIZE(self, path):
        if options.refuse_size:
            self.respond("502 SIZE refused.")
            return
        return super().ftp_SIZE(path)

    def refused(self, file):
        if options.refuse_names and options.refuse_names in os.path.basename(file):
            self.respond("553 Refused.")
            return True
        return False

    def ftp_STOR(self, file, mode="w"):
        if self.refused(file):
            return None
        return super().ftp_STOR(file, mode)


def main():
    global options, cuts_left
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--cut-first-stor", type=int, default=0)
    parser.add_argument("--refuse-size", action="store_true")
    parser.add_argument("--refuse-names", default="")
    options = parser.parse_args()
    cuts_left = 1 if options.cut_first_stor > 0 else 0

    authorizer = DummyAuthorizer()
    authorizer.add_user(options.user, options.password, options.root, perm="elradfmwMT")
    handler = TestFTPHandler
    handler.authorizer = authorizer
    handler.passive_ports = None
    handler.permit_foreign_addresses = False
    server = FTPServer(("127.0.0.1", 0), handler)
    port = server.socket.getsockname()[1]
    temporary = options.port_file + ".new"
    with open(temporary, "w", encoding="ascii") as port_file:
        port_file.write("%d\n" % port)
    os.rename(temporary, options.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
