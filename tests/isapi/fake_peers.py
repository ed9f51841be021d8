#!/usr/bin/env python3
"""Peers of a test network that are not terminals, or only half of one.

router ADDRESS PORT         a web server that asks for a login as home routers do
sadp-only ADDRESS SERIAL    answers the terminals' discovery probe, but serves no web page
"""
import http.server
import socket
import struct
import sys

GROUP, SADP_PORT = "239.255.255.250", 37020


class Router(http.server.BaseHTTPRequestHandler):
    def version_string(self):
        return "lighttpd"

    def do_GET(self):
        self.send_response(401)
        self.send_header("WWW-Authenticate", 'Digest realm="Router", nonce="1f", qop="auth"')
        self.send_header("Content-Length", "0")
        self.end_headers()

    def log_message(self, *args):
        pass


def router(address, port):
    server = http.server.HTTPServer((address, int(port)), Router)
    print("ready", flush=True)
    server.serve_forever()


def sadp_only(address, serial):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("0.0.0.0", SADP_PORT))
    membership = struct.pack("4s4s", socket.inet_aton(GROUP), socket.inet_aton(address))
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, membership)
    sock.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(address))
    answer = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProbeMatch><Types>inquiry</Types>"
              "<DeviceDescription>VT-K1A341</DeviceDescription><DeviceSN>%s</DeviceSN>"
              "<HttpPort>80</HttpPort><IPv4Address>%s</IPv4Address></ProbeMatch>"
              % (serial, address)).encode()
    print("ready", flush=True)
    while True:
        data, sender = sock.recvfrom(65536)
        if b"<Probe>" in data:
            sock.sendto(answer, sender)
            sock.sendto(answer, (GROUP, SADP_PORT))


if __name__ == "__main__":
    {"router": router, "sadp-only": sadp_only}[sys.argv[1]](*sys.argv[2:])
