#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora (tests/fuzz/corpus/<target>/seed-*) from the fake's
fixture and the shapes of the frames the tests use. Inputs of findings (crash-*, regress-*) are
kept. Run from anywhere; the output is committed."""
import base64
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
FIXTURE = json.loads((ROOT / "tests/fakes/fixture.json").read_text())
CORPUS = ROOT / "tests/fuzz/corpus"
ident = FIXTURE["identity"]
MAC, MODEL = ident["macaddr"], ident["model"]


def dump(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False)


def write(target, seeds):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.glob("seed-*"):
        old.unlink()
    for name, text in seeds.items():
        data = text if isinstance(text, bytes) else text.encode()
        (folder / f"seed-{name}").write_bytes(data)


admin = dict(FIXTURE["accounts"]["admin"]["record"])
login_reply = {"result": "OK", **admin, "functions": FIXTURE["functions"],
               "temp_unit": "C", "time": {"date": "2024-05-01", "time": "08:30:00"}}
two_points = {k: FIXTURE["points"][k] for k in list(FIXTURE["points"])[:2]}
cos = {"p001": {"stat": "off", "temp": 25.5}, "p007": {"stat": "on", "error": {"E01": 1}}}


def frame(inner, tag=None):
    return dump([tag, None, inner])


write("local_frame", {
    "sys_info": frame(["sys_info", {"macaddr": MAC, "model": MODEL, "ver": ident["ver"],
                                    "name": ident["name"], "common_key": "AAAA"}]),
    "sys_info_foreign": frame(["sys_info", {"macaddr": "02:00:00:00:00:99", "model": MODEL}]),
    "closed": frame(["connection_closed", "local"]),
    "failed": frame(["connection_failed", "local"]),
    "logout": frame(["logout", "duplicate_login"]),
    "enc_bad_hex": dump(["enc", None, ["login", "zz"]]),
    "enc_login": "Elogin\n" + dump(login_reply),
    "enc_login_ng": "Elogin\n" + dump({"result": "NG"}),
    "enc_mplist": "Emplist\n" + dump(two_points),
    "enc_group": "Egroup\n" + dump(["get_groups", FIXTURE["groups"]]),
    "enc_scene": "Escene\n" + dump(["get_scenes", FIXTURE["scenes"]]),
    "enc_cos": "Ecos\n" + dump(cos),
    "enc_time": "Etime\n" + dump({"date": "2024-05-01", "time": "08:30:00"}),
    "ip_update": frame(["ip_update", "127.0.0.2"]),
})

write("cloud_frame", {
    "connect_ok": frame(["connect", "OK"]),
    "connect_ng": frame(["connect", "NG"]),
    "close": frame(["close"]),
    "login": frame(["login", login_reply]),
    "cos": frame(["cos", cos]),
    "mplist": frame(["mplist", two_points]),
})

write("discovery", {
    "answer": dump({"macaddr": MAC, "model": MODEL, "version": ident["ver"], "name": ident["name"]}),
    "foreign_model": dump({"macaddr": MAC, "model": "X99"}),
    "no_name": dump({"macaddr": MAC, "model": MODEL, "name": 7}),
})

qrc = {"model": MODEL, "mac_addr": MAC, "ip_addr": "127.0.0.1", "version": ident["ver"],
       "name": ident["name"], "vdq_connect": True, "vdq_url": "wss://127.0.0.1:1/relay"}
write("qrc_file", {
    "scan": base64.b64encode(dump(qrc).encode()).decode(),
    "scan_wrapped": "\n".join(base64.b64encode(dump(qrc).encode()).decode()[i:i + 60]
                              for i in range(0, 200, 60)),
    "ipv6": base64.b64encode(dump({**qrc, "ip_addr": "::1"}).encode()).decode(),
    "not_base64": "{not base64}",
})

ctrl = {MAC: {"macaddr": MAC, "ipaddr": "127.0.0.1", "model": MODEL, "version": ident["ver"],
              "name": ident["name"], "localname": "Home", "cloud": False, "url": ""}}
prefs = {"kestil.LANG": "EN", "kestil.SELECTED": MAC, "kestil.UUID": "u-1",
         "kestil.TEMPUNIT": "C", "kestil.TERMANDCOND": True,
         f"kestil.{MAC}": {"favorite": {"point": ["p001"], "group": [], "scene": []},
                           "trend": {"temp": ["p001"]}}}
secure = {"user": "admin", "passwd": "x", "ipcam": {}}
sep = "\n----\n"
write("settings", {
    "full": dump(prefs) + sep + sep + dump(ctrl) + sep + dump(secure),
    "prefs_only": dump(prefs),
    "bad_pem": dump(prefs) + sep + "-----BEGIN RSA PRIVATE KEY-----\nAAAA\n-----END RSA PRIVATE KEY-----\n"
               + sep + dump(ctrl) + sep + "[]",
})

table = json.loads((ROOT / "assets/StringTable.json").read_text())
small = {code: {k: words[k] for k in list(words)[:12]} for code, words in table.items()}
write("word_table", {
    "small": dump(small),
    "not_text": dump({"EN": {"login": 5}}),
})

write("cos_push", {
    "push": dump(["cos", cos]),
    "bare": dump({"p001": {"stat": "on", "mode": "H", "sp": 22.0}}),
    "unit_manage": dump({"unit_manage": {"p001": 1}}),
    "group_target": dump({"p005": {"av": 30.5}, "p006": {"av": 900}}),
})

data = FIXTURE["data"]
subs = ["trend_point_list", "get_trend", "hourly_meter", "daily_meter", "monthly_meter",
        "total_op_time", "hourly_op_time", "daily_op_time", "monthly_op_time",
        "daily_error_info", "monthly_error_info", "get_history"]
seeds = {}
for index, sub in enumerate(subs):
    payload = data.get(sub)
    if payload is None:
        payload = {"data": {"p001": {"temp": [["202405010000", 21.5]]}}} if sub == "get_trend" \
            else {"data": {"p001": [1, 2, 3]}}
    seeds[sub] = bytes([index]) + dump(payload).encode()
write("report_reply", seeds)

def ir_event(name, payload):
    return {"event": {"header": {"namespace": "DNA.IrcodeInfo", "name": name,
                                 "messageId": "message_header_id"}, "payload": payload}}


# The IR service's replies as the fake answers them: request byte, Content-Type line, body.
JSON_TYPE = "application/json; charset=UTF-8"
ir_replies = {
    "brands": (0, JSON_TYPE, ir_event("Response", {"brand": [
        {"enbrand": "alpha", "brandid": 11}, {"enbrand": "Beta", "brandid": 12},
        {"enbrand": "alpha", "brandid": 14}]})),
    "brands_error": (0, "application/json", ir_event("ErrorResponse", {"type": "bad request"})),
    "codesets": (1, JSON_TYPE, ir_event("Response", {"hotircode": {"ircodeid": ["0815", "1234"]}})),
    "tv": (2, "application/json", ir_event("Response", {"ircode": [
        {"allfunction": ["volume_up", "power", "mute", "channel_up"]}]})),
    "ac": (3, JSON_TYPE, ir_event("Response", {"ircode": [{"acstate": {
        "powerState": ["ON", "OFF"], "model": ["COLD", "HEAT", "AUTO"],
        "windspeed": ["LOW", "AUTO"]}}]})),
    "ac_latin1": (3, "text/plain; charset=ISO-8859-1", ir_event("Response", {"ircode": [
        {"acstate": {"powerState": ["ON"], "model": ["Kühl"]}}]})),
}
seeds = {}
for name, (request, content_type, body) in ir_replies.items():
    encoding = "latin-1" if "8859-1" in content_type else "utf-8"
    seeds[name] = bytes([request]) + (content_type + "\n").encode() + dump(body).encode(encoding)
seeds["no_type"] = bytes([1]) + b"\n" + dump(ir_event("Response", {"hotircode": {}})).encode()
for index, blaster in enumerate(FIXTURE["files"]["irblaster.json"].values()):
    seeds[f"cookie{index}"] = bytes([4]) + blaster["cookie"].encode()
write("ir_cloud", seeds)


# The record target's edits (tests/fuzz/records_fuzz.cpp): a list byte, then per edit the
# collection, the record, (member, how) pairs down the record and a value byte. The records
# are the fixture's, with the target's own short trend reply under data.replies.
RECORDS = json.loads(json.dumps(FIXTURE))
RECORDS["data"].setdefault("replies", {})["get_trend"] = {"data": {
    "p001": {"temp": [], "sp": []}, "p023": {"temp": []}}}
COLLECTIONS = [("point", ["points"]), ("group", ["groups"]), ("scene", ["scenes"]),
               ("schedule", ["schedule", "program"]), ("pattern", ["schedule", "pattern"]),
               ("interlock", ["interlock", "program"]), ("changeover", ["changeover"]),
               ("account", ["accounts"]), ("file", ["files"]), ("report", ["data"])]
KINDS = ["null", "number", "text", "list", "map", "boolean", "nested", "absent"]
DESCEND, WHOLE = 8, 0x30
# One of the list pages and tabs: a first byte of 0xe0 and over, taken modulo their number.
LIST_PAGES = ["main", "dashboard", "groups", "scenes", "reports", "system", "schedules",
              "interlocks", "changeovers", "device_settings", "users", "iaq_settings",
              "history", "version", "energy", "water", "trend", "op_report", "err_report"]


def records_of(collection):
    at = RECORDS
    for key in COLLECTIONS[collection][1]:
        at = at[key]
    return at


def edit(kind, record, path, value_kind, value=0):
    """An edit of `record` of collection `kind`: `path` names the members (keys, or positions
    in a map or list) down to the one that takes a value of `value_kind` (the last of `path`)."""
    collection = [name for name, _ in COLLECTIONS].index(kind)
    records = records_of(collection)
    out = bytes([collection, list(records).index(record)])
    node = records[record]
    if kind == "account":
        node = node["record"]
    for depth, member in enumerate(path):
        if isinstance(node, dict):
            index = list(node).index(member) if isinstance(member, str) else member
            member = list(node)[index]
        else:
            index = member
        last = depth == len(path) - 1
        out += bytes([index, KINDS.index(value_kind) if last else DESCEND])
        node = node[member]
    return out + bytes([value])


def whole(kind, record, value_kind, value=0):
    collection = [name for name, _ in COLLECTIONS].index(kind)
    return bytes([collection, list(records_of(collection)).index(record), 0,
                  WHOLE | KINDS.index(value_kind), value])


seeds = {}
for index in range(0xe0, 0x100):
    seeds.setdefault(f"list_{LIST_PAGES[index % len(LIST_PAGES)]}", bytes([index]))
for collection, (kind, _) in enumerate(COLLECTIONS):
    first = list(records_of(collection))[0]
    for value_kind in KINDS:
        # The first member of the first record, and the whole record, of each type.
        seeds[f"{kind}_{value_kind}"] = b"\0" + edit(kind, first, [0], value_kind, 3)
        seeds[f"{kind}_whole_{value_kind}"] = b"\0" + whole(kind, first, value_kind, 3)
# The members that aborted the app, and deeper ones of every kind.
seeds.update({
    "point_name_number": b"\0" + edit("point", "p001", ["name"], "number", 3),
    "point_name_null": b"\1" + edit("point", "p001", ["name"], "null"),
    "point_usage_null": b"\0" + edit("point", "p001", ["usage"], "null"),
    "point_fanstep_cap_list": b"\0" + edit("point", "p001", ["fanstep_cap"], "list", 2),
    "point_fanstep_cap_SA_text": b"\0" + edit("point", "p001", ["fanstep_cap", "SA"], "text", 5),
    "point_mode_cap_nested": b"\0" + edit("point", "p001", ["mode_cap"], "nested", 9),
    "point_csp_range_text": b"\0" + edit("point", "p001", ["csp_range", 0], "text", 1),
    "group_mp_map": b"\0" + edit("group", "g001", ["mp"], "map", 3),
    "group_temp_targ_number": b"\0" + edit("group", "g001", ["temp_targ"], "number", 3),
    "scene_action_p001_text": b"\0" + edit("scene", "scen001", ["action", "p001"], "text", 3),
    "scene_name_number": b"\0" + edit("scene", "scen001", ["name"], "number", 3),
    "schedule_target_number": b"\0" + edit("schedule", "prog001", ["target"], "number", 3),
    "schedule_exec_dow_text": b"\0" + edit("schedule", "prog001",
                                           ["action", "pat001", "exec_dow"], "text", 1),
    "pattern_time_list": b"\0" + edit("pattern", "pat001", ["action", "07:00"], "list", 2),
    "interlock_condition_value": b"\0" + edit("interlock", "ilk001",
                                              ["condition", 0, "value"], "null"),
    "interlock_action_target": b"\0" + edit("interlock", "ilk001", ["action", 1, 0], "number",
                                            3),
    "changeover_weight_list": b"\0" + edit("changeover", "cog001", ["weight"], "list", 3),
    "account_auth_list": b"\0" + edit("account", "admin", ["auth"], "list", 1),
    "account_class_number": b"\0" + edit("account", "user1", ["class"], "number", 3),
    "file_iaq_threshold": b"\0" + edit("file", "iaq_monitoring_settings.json",
                                       ["Living", 0, "threshold_red"], "text", 2),
    "report_history_row": b"\0" + edit("report", "history", [0, 4], "text", 1),
    "report_error_count": b"\0" + edit("report", "error_info", ["p001", "E01"], "text", 1),
    "report_meter_text": b"\0" + edit("report", "meter_daily", ["p031"], "text", 2),
    "report_trend_list_pair": b"\0" + edit("report", "trend_point_list", [0, 0], "number", 3),
    "report_trend_rows": b"\0" + edit("report", "replies", ["get_trend", "data", "p001"],
                                      "list", 3),
    # Several edits at once.
    "several": b"\0" + edit("point", "p001", ["name"], "null") + edit("group", "g001", ["mp"],
                                                                      "text", 7)
               + edit("scene", "scen001", ["action"], "list", 4),
})
write("records", seeds)


# Dictionaries: the protocol's words each target's input speaks, for libFuzzer's -dict.
JSON_WORDS = ["{", "}", "[", "]", ",", ":", "\"", "null", "true", "false", "-1", "1e400",
              "\\u0000", "\\ud800"]
FRAME_WORDS = ["enc", "sys_info", "common_key", "macaddr", "model", "login", "result", "OK", "NG",
               "class", "Admin", "User", "auth", "functions", "temp_unit", "time", "date",
               "mplist", "group", "get_groups", "scene", "get_scenes", "cos", "unit_manage",
               "connection_closed", "connection_failed", "connection_err", "logout",
               "not_target", "no_controller", "ip_update", "rt_en", "msm", "connect", "close",
               "local", "cloud", MAC, MODEL, "p001", "g001", "scen001", "stat", "on", "off",
               "mode", "sp", "temp", "av", "error", "alert", "comm_stat", "mp", "temp_targ",
               "value_targ", "name", "icon", "action", "owner"]
DICT_WORDS = {
    "local_frame": JSON_WORDS + FRAME_WORDS + ["E"],
    "cloud_frame": JSON_WORDS + FRAME_WORDS,
    "discovery": JSON_WORDS + ["macaddr", "model", "version", "name", MAC, MODEL],
    "qrc_file": ["=", "==", "eyJ", "bW9kZWwi", "bWFjX2FkZHIi", "aXBfYWRkciI", "\n", "\r\n"],
    "settings": JSON_WORDS + ["\n----\n", "kestil.LANG", "kestil.SELECTED", "kestil.UUID",
                              "kestil.TEMPUNIT", "kestil.TERMANDCOND", "kestil." + MAC,
                              "favorite", "trend", "energy", "point", "group", "scene",
                              "macaddr", "localname", "user", "passwd", "ipcam",
                              "-----BEGIN RSA PRIVATE KEY-----", "-----END RSA PRIVATE KEY-----",
                              MAC],
    "word_table": JSON_WORDS + ["EN", "BR", "ES", "VN", "THAI", "BAH", "CH", "TW", "HK", "JP",
                                "login", "DEG"],
    "cos_push": JSON_WORDS + FRAME_WORDS,
    "ir_cloud": JSON_WORDS + ["\n", "application/json", "; charset=", "UTF-8", "UTF-16",
                              "ISO-8859-1", "Shift_JIS", "+json", "event", "header", "name",
                              "payload", "Response", "ErrorResponse", "brand", "enbrand",
                              "brandid", "hotircode", "ircodeid", "ircode", "allfunction",
                              "acstate", "powerState", "model", "windspeed", "eyJ", "=="],
    "report_reply": JSON_WORDS + ["data", "result", "OK", "NG", "p001", "p005", "temp", "av",
                                  "202405010000", "20240501", "202405"] + subs,
    # Bytes, not words: the start of an edit of each collection's first record retyping its
    # first member to each type, one level down, and a whole record of each type.
    "records": [bytes([c, 0, 0, k]) for c in range(len(COLLECTIONS)) for k in range(8)]
               + [bytes([0, DESCEND]), bytes([1, DESCEND]), bytes([2, DESCEND])]
               + [bytes([0, WHOLE | k]) for k in range(8)],
}


def dict_entry(word):
    """A libFuzzer dictionary line: printable ASCII as it is, quote and backslash escaped, any
    other byte as \\xHH."""
    out = ""
    for byte in word if isinstance(word, bytes) else word.encode():
        ch = chr(byte)
        if ch in "\\\"":
            out += "\\" + ch
        elif 32 <= byte < 127:
            out += ch
        else:
            out += "\\x%02X" % byte
    return '"' + out + '"'


dict_folder = ROOT / "tests/fuzz/dict"
dict_folder.mkdir(parents=True, exist_ok=True)
for target, words in DICT_WORDS.items():
    lines = [dict_entry(w) for w in dict.fromkeys(words)]
    (dict_folder / f"{target}.dict").write_text("\n".join(lines) + "\n")
