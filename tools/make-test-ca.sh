#!/usr/bin/env bash
# Makes a throw-away certificate authority and a certificate for 127.0.0.1
# signed by it, for the publishing tests' local HTTPS stand-in of the services;
# and a second, self-signed 127.0.0.1 certificate that nothing trusts.
# Usage: make-test-ca.sh <folder>  (writes ca.crt, server.crt, server.key,
# untrusted.crt, untrusted.key there; the CA's key stays in the folder too).
set -euo pipefail
dir="$1"
mkdir -p "$dir"
cd "$dir"
quiet() { "$@" >/dev/null 2>&1; }

quiet openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Ombri throw-away test CA" \
  -keyout ca.key -out ca.crt -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
quiet openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout server.key -out server.csr
printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > server.ext
quiet openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 -extfile server.ext -out server.crt
quiet openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1" \
  -keyout untrusted.key -out untrusted.crt
rm -f server.csr server.ext ca.srl
