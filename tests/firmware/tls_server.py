"""Serves a folder over HTTPS on 127.0.0.1 with the given certificate, for a bounded time.

Prints the port it listens on, then serves until it is killed or a minute has passed.
Usage: tls_server.py CERT KEY FOLDER
"""
import functools
import http.server
import ssl
import sys
import threading

cert, key, folder = sys.argv[1:4]
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)

stop = threading.Timer(60, server.shutdown)
stop.daemon = True
stop.start()
server.serve_forever()
