#!/usr/bin/python3
"""The local service's crash-log server: Debian's pyftpdlib on 127.0.0.1, one account whose files
live in --root. It writes the port it listens on to --port-file once it accepts connections."""
import argparse
import os

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password-file", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file", required=True)
    options = parser.parse_args()
    with open(options.password_file, encoding="ascii") as password:
        secret = password.read().strip()

    authorizer = DummyAuthorizer()
    # Uploads under a temporary name, their size checks and appends when resumed, and the rename
    # once whole; nothing is deleted.
    authorizer.add_user(options.user, secret, options.root, perm="elrwaf")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.permit_foreign_addresses = False
    server = FTPServer(("127.0.0.1", options.port), handler)
    temporary = options.port_file + ".new"
    with open(temporary, "w", encoding="ascii") as port_file:
        port_file.write("%d\n" % server.socket.getsockname()[1])
    os.rename(temporary, options.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
