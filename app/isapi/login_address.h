#pragma once

#include <QString>

// The address a terminal's logins are known by, the same however the operator wrote it: host
// names in lower case without a closing dot, IP addresses in their one canonical form (an
// IPv4-mapped IPv6 address as IPv4), and "localhost", 127.0.0.1 and ::1 as one host, because
// the name reaches whichever of the two addresses answers. Other names are not looked up:
// only the loopback names are known without asking the network. "host:port", with an IPv6
// host in brackets.
QString loginAddress(const QString& host, int port);
// The same for an address stored as "host:port" before spellings were made one.
QString loginAddress(const QString& hostAndPort);
