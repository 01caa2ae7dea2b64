#!/usr/bin/python3
"""A real SMTP server for the mail tests: aiosmtpd on 127.0.0.1 and a free port.

Usage: smtp_sink.py FOLDER
Prints the port on the first line of its output once it listens. Each message it takes is
written into FOLDER as N.eml (the content bytes as received, after the server's own handling
of "." lines) and N.json (mail_from, rcpt_tos, helo, and the message as Python's mail parser
reads it: the sender's mailboxes, the subject, the content type, the body decoded as its transfer
encoding and charset say, and what the parser found wrong in the From and Subject lines, or why it
could not read it); N.json appears last, whole, so a reader that sees it finds both. Runs until it
is ended.

The parser reads display names as RFC 2047 section 6.2 says even where the installed Python does
not: Debian 12's Python, like other older ones, keeps the blank between two adjacent encoded
words of a display name (later CPython releases drop it), which its subject reader already drops.
"""
import asyncio
import json
import os
import sys
from email import _header_value_parser as header_value_parser
from email import policy
from email.parser import BytesParser

try:
    from aiosmtpd.smtp import SMTP
except ImportError:
    print("smtp_sink: the Python module aiosmtpd is missing; install the Debian package "
          "python3-aiosmtpd (scripts/install-deps does)", file=sys.stderr, flush=True)
    sys.exit(3)


def _joins_adjacent_encoded_words():
    probe = BytesParser(policy=policy.default).parsebytes(
        b"From: =?utf-8?q?a?= =?utf-8?q?b?= <a@b.example>\r\n\r\n")
    return probe["From"].addresses[0].display_name == "ab"


def _is_blank_only(token):
    return token.token_type == "cfws" and all(t.token_type == "fws" for t in token)


def _drop_blanks_between_encoded_words(get_phrase):
    """get_phrase, with the blanks between two adjacent encoded words read as no text."""
    def mended(value):
        phrase, rest = get_phrase(value)
        for word, following in zip(list(phrase), list(phrase)[1:]):
            if (word.token_type == "atom" and following.token_type == "atom" and len(word) >= 2
                    and word[-2].token_type == "encoded-word" and _is_blank_only(word[-1])
                    and following[0].token_type == "encoded-word"):
                word[-1] = header_value_parser.EWWhiteSpaceTerminal(str(word[-1]), "fws")
        return phrase, rest
    return mended


if not _joins_adjacent_encoded_words():
    header_value_parser.get_phrase = _drop_blanks_between_encoded_words(header_value_parser.get_phrase)
    assert _joins_adjacent_encoded_words()


def write_whole(path, data):
    temporary = path + ".part"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def as_read(content):
    """What a mail reader's parser makes of the message."""
    try:
        message = BytesParser(policy=policy.default).parsebytes(content)
        sender = message["From"]
        return {
            "from": [{"name": a.display_name, "address": a.addr_spec} for a in sender.addresses] if sender else [],
            "subject": str(message["Subject"]) if message["Subject"] is not None else None,
            "content_type": message.get_content_type(),
            "body": message.get_content(),
            "defects": [str(d) for name in ("From", "Subject") if message[name] is not None
                        for d in message[name].defects],
        }
    except Exception as e:  # a message the parser refuses is a finding, not the end of the server
        return {"parse_error": repr(e)}


class Sink:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        write_whole(base + ".eml", envelope.original_content)
        facts = {"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos, "helo": session.host_name}
        facts.update(as_read(envelope.original_content))
        write_whole(base + ".json", json.dumps(facts).encode("utf-8"))
        return "250 Message accepted for delivery"


async def main(folder):
    loop = asyncio.get_running_loop()
    handler = Sink(folder)
    # A fixed host name: the default asks the resolver for this machine's name.
    server = await loop.create_server(lambda: SMTP(handler, hostname="sink.test"), "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        print("usage: smtp_sink.py FOLDER", file=sys.stderr, flush=True)
        sys.exit(2)
    asyncio.run(main(sys.argv[1]))
