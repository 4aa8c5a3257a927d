#!/usr/bin/python3
"""A proxy in front of a test server: forwards from 127.0.0.1 to the server, waiting DELAY
seconds before each request, and after LIMIT requests drops the connection and every
later one, as a server that died in the middle of a sync (LIMIT -1: never).

  proxy.py SERVER_PORT LISTEN_PORT DELAY LIMIT     serves until killed
"""
import socket
import sys
import threading
import time


lock = threading.Lock()
requests = [0]


def pipe(src, dst, delay=0.0, limit=-1):
    try:
        while True:
            data = src.recv(65536)
            if not data:
                break
            if delay or limit >= 0:
                # A request starts with its request line ("PUT /x HTTP/1.1").
                starts = data.count(b" HTTP/1.1\r\n")
                with lock:
                    requests[0] += starts
                    dead = limit >= 0 and requests[0] > limit
                if dead:
                    break
                if starts:
                    time.sleep(delay)
            dst.sendall(data)
    except OSError:
        pass
    finally:
        for s in (src, dst):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def main():
    server_port, port = int(sys.argv[1]), int(sys.argv[2])
    delay, limit = float(sys.argv[3]), int(sys.argv[4])
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(16)
    while True:
        client, _ = listener.accept()
        with lock:
            dead = limit >= 0 and requests[0] >= limit
        if dead:
            client.close()
            continue
        upstream = socket.create_connection(("127.0.0.1", server_port))
        threading.Thread(target=pipe, args=(client, upstream, delay, limit), daemon=True).start()
        threading.Thread(target=pipe, args=(upstream, client), daemon=True).start()


if __name__ == "__main__":
    main()
