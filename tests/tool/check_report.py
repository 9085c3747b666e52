#!/usr/bin/env python3
# Checks a JSON lines report of kova check or kova mark against its schema
# and prints each record on a line of its own: file|page|pages|verdict|
# status|reason|signer|regions, regions as r0-r1:c0-c1 joined by commas,
# a name's bytes that are not UTF-8 as \xHH and its line feeds as \n.
#
#   check_report.py SCHEMA REPORT
#
# The schema is checked by a small checker of the keywords it uses (type,
# enum, required, properties, additionalProperties, items, minimum), and
# by the jsonschema package too when it is installed. Exit status 1 with a
# line on stderr at the first line that does not parse or match.
import json
import sys

TYPES = {"object": dict, "array": list, "string": str, "integer": int}


def check(value, schema, where):
    if "type" in schema:
        t = TYPES[schema["type"]]
        if not isinstance(value, t) or (t is int and isinstance(value, bool)):
            raise ValueError(f"{where}: not of type {schema['type']}: {value!r}")
    if "enum" in schema and value not in schema["enum"]:
        raise ValueError(f"{where}: {value!r} is not one of {schema['enum']}")
    if "minimum" in schema and value < schema["minimum"]:
        raise ValueError(f"{where}: {value!r} is below {schema['minimum']}")
    if isinstance(value, dict):
        for key in schema.get("required", []):
            if key not in value:
                raise ValueError(f"{where}: no {key}")
        props = schema.get("properties", {})
        for key, v in value.items():
            if key in props:
                check(v, props[key], f"{where}.{key}")
            elif schema.get("additionalProperties", True) is False:
                raise ValueError(f"{where}: unexpected member {key}")
    if isinstance(value, list) and "items" in schema:
        for i, v in enumerate(value):
            check(v, schema["items"], f"{where}[{i}]")


def main():
    schema = json.load(open(sys.argv[1]))
    try:
        import jsonschema
    except ImportError:
        jsonschema = None
    out = []
    with open(sys.argv[2], "rb") as f:
        for n, raw in enumerate(f, 1):
            try:
                record = json.loads(raw.decode("utf-8"))
                check(record, schema, f"line {n}")
                if jsonschema:
                    jsonschema.validate(record, schema)
            except Exception as e:  # noqa: BLE001 - any failure is reported the same way
                print(f"line {n}: {e}", file=sys.stderr)
                return 1
            regions = ",".join(f"{r['row0']}-{r['row1']}:{r['col0']}-{r['col1']}" for r in record["regions"])
            name = record["file"].encode("utf-8", "surrogateescape").decode("utf-8", "backslashreplace")
            name = name.replace("\n", "\\n")
            out.append("|".join(str(x) for x in (name, record["page"], record["pages"], record["verdict"],
                                                  record["status"], record["reason"], record["signer"], regions)))
    print("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
