#!/usr/bin/python3
"""A scripted HTTP server for the sync's tests of servers that answer wrongly or with
malice: each request is answered by the first rule of a JSON file (read again at every
request, so a test may change it between two requests; new rules count afresh) whose method and path match, and
written as one JSON line to a log: {"method", "path", "headers"}.

  hostile_server.py PORT RULES LOG        serves until killed

A rule: {"method": "REPORT" or "*", "path": "/cal/" or "*", "status": 207,
         "headers": {"ETag": "..."}, "body": "...", "trickle": seconds between two bytes,
         "times": how many requests it answers (then the next matching rule does)}.
No rule: 404.
"""
import http.server
import json
import sys
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        with open(self.server.log, "a", encoding="utf-8") as log:
            log.write(json.dumps({"method": self.command, "path": self.path,
                                  "headers": {k: v for k, v in self.headers.items()},
                                  "body": body.decode("utf-8", "replace")}) + "\n")
        with open(self.server.rules, encoding="utf-8") as f:
            text = f.read()
        rules = json.loads(text)
        if text != self.server.text:  # new rules: their counts start again
            self.server.text, self.server.used = text, {}
        rule = None
        for index, r in enumerate(rules):
            if r.get("method", "*") not in ("*", self.command):
                continue
            if r.get("path", "*") not in ("*", self.path):
                continue
            used = self.server.used.get(index, 0)
            if "times" in r and used >= r["times"]:
                continue
            self.server.used[index] = used + 1
            rule = r
            break
        if rule is None:
            rule = {"status": 404, "body": ""}
        data = rule.get("body", "").encode("utf-8")
        self.send_response(rule.get("status", 200))
        for name, value in rule.get("headers", {}).items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        trickle = rule.get("trickle", 0)
        try:
            if trickle:
                for i in range(len(data)):
                    self.wfile.write(data[i:i + 1])
                    self.wfile.flush()
                    time.sleep(trickle)
            else:
                self.wfile.write(data)
        except OSError:
            pass

    do_GET = do_PUT = do_DELETE = do_PROPFIND = do_REPORT = do_POST = answer

    def log_message(self, *args):
        pass


def main():
    port, rules, log = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    server.rules, server.log, server.used, server.text = rules, log, {}, ""
    server.serve_forever()


if __name__ == "__main__":
    main()
