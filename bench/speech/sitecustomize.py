"""Loaded into the screen reader's Python by speech_bench.py (PYTHONPATH): notes when
the speech server begins to sound each message it was given, and how its sound
ends (whole, or cut), which the screen reader's own debug output does not say.
Each line: seconds of the day, a tab, what happened (begin, end, cancel, or "mark
START:END" as the word at that place of the text begins to sound: the screen reader
marks every word), a tab, the message's text without its markup."""

import datetime
import os
import re

_OUT = os.environ.get("PENTARO_SPEECH_BEGINS")

if _OUT:
    try:
        import speechd
    except ImportError:  # not the screen reader's Python, or no speech server client
        speechd = None

    if speechd is not None:
        _speak = speechd.SSIPClient.speak
        _file = open(_OUT, "a", buffering=1)
        _NOTED = {speechd.CallbackType.BEGIN: "begin", speechd.CallbackType.END: "end",
                  speechd.CallbackType.CANCEL: "cancel", speechd.CallbackType.INDEX_MARK: "mark"}

        def speak(self, text, callback=None, event_types=None):
            plain = re.sub(r"<[^>]*>", "", text).replace("\n", " ")

            def noted(kind, *args, **kwargs):
                if kind in _NOTED:
                    now = datetime.datetime.now()
                    at = now.hour * 3600 + now.minute * 60 + now.second + now.microsecond / 1e6
                    what = _NOTED[kind]
                    if kind == speechd.CallbackType.INDEX_MARK:
                        what += " " + str(kwargs.get("index_mark", args[0] if args else ""))
                    _file.write(f"{at:.6f}\t{what}\t{plain}\n")
                if callback is not None and (event_types is None or kind in event_types):
                    callback(kind, *args, **kwargs)

            wanted = list(event_types or []) + list(_NOTED)
            if callback is not None and event_types is None:
                wanted = None  # every kind, as the caller asked
            return _speak(self, text, callback=noted, event_types=wanted)

        speechd.SSIPClient.speak = speak
