#!/usr/bin/python3
"""Checks lintwell-cli's JSON against the schema in docs/, on real files and on saved output.

  check_cli_json.py validate SCHEMA document|lines FILE
      Validates FILE, one JSON document or one JSON object a line, against SCHEMA, and the
      rules a schema cannot state (count is the number of entries; a line is one file).
  check_cli_json.py realfiles CLI SCHEMA SAMPLE PATH...
      Lists every PATH (a folder is walked with --recursive) in both modes, once with --json and
      once with --json-lines. Both forms must hold the same files, in the same order, and the
      exit status must say whether every file was listed. Every file is checked against the
      rules above; the schema, which is slow to check, on every SAMPLE-th file of each form
      (different files for the two). Prints what the output held: statuses, reasons for
      unlisted entries, mangling schemes and import kinds.

Needs Debian's python3-jsonschema (scripts/packages-test.txt installs it).
"""
import collections
import json
import subprocess
import sys

import jsonschema


def load_validator(schema_path):
    with open(schema_path, encoding="utf-8") as handle:
        schema = json.load(handle)
    jsonschema.Draft202012Validator.check_schema(schema)
    return jsonschema.Draft202012Validator(schema)


def schema_errors(validator, value, where):
    return [f"{where}: {error.message[:300]} at {'/'.join(map(str, error.absolute_path))}"
            for error in validator.iter_errors(value)][:5]


def file_rule_errors(file, where):
    errors = []
    # A deps file counts its unresolved imports, a listing its entries.
    counted = "missing" if "modules" in file else "entries"
    if file.get("count") != len(file.get(counted, [])):
        errors.append(f"{where}: count {file.get('count')} but {len(file.get(counted, []))} {counted}")
    return errors


def check_document(validator, document, where, sample=1, offset=0):
    errors = []
    files = document.get("files", [])
    for index, file in enumerate(files):
        errors += file_rule_errors(file, f"{where} file {index}")
    # A diff has no files: it is checked whole.
    checked = dict(document, files=files[offset::sample]) if "files" in document else document
    errors += schema_errors(validator, checked, where)
    return errors


def check_lines(validator, lines, where, sample=1, offset=0):
    errors = []
    for index, line in enumerate(lines):
        errors += file_rule_errors(line, f"{where} line {index + 1}")
        if (index - offset) % sample == 0:
            errors += schema_errors(validator, line, f"{where} line {index + 1}")
    return errors


def parse_lines(text, where):
    lines = []
    for number, line in enumerate(text.split("\n")[:-1], 1):
        try:
            lines.append(json.loads(line))
        except json.JSONDecodeError as error:
            raise SystemExit(f"{where} line {number}: not one JSON object: {error}")
    if text and not text.endswith("\n"):
        raise SystemExit(f"{where}: the last line does not end")
    return lines


def validate(schema_path, form, path):
    validator = load_validator(schema_path)
    with open(path, encoding="utf-8") as handle:
        text = handle.read()
    if form == "document":
        errors = check_document(validator, json.loads(text), path)
    else:
        errors = check_lines(validator, parse_lines(text, path), path)
    for error in errors:
        print(error)
    return 1 if errors else 0


def run(command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    return result.returncode, result.stdout.decode("utf-8"), result.stderr.decode("utf-8", "replace")


def realfiles(cli, schema_path, sample, paths):
    validator = load_validator(schema_path)
    errors = []
    seen = collections.Counter()
    for path in paths:
        for mode in ("exports", "imports"):
            where = f"{mode} {path}"
            code, text, _ = run([cli, mode, "--json", "--recursive", path])
            document = json.loads(text)
            files = document["files"]
            if document["mode"] != mode or not files:
                errors.append(f"{where}: mode {document['mode']}, {len(files)} files")
            expected = 0 if all(file["listed"] for file in files) else 1
            if code != expected:
                errors.append(f"{where}: --json exit status {code}, expected {expected}")
            errors += check_document(validator, document, f"{where} --json", sample, 0)

            code, text, _ = run([cli, mode, "--json-lines", "--recursive", path])
            lines = parse_lines(text, f"{where} --json-lines")
            if code != expected:
                errors.append(f"{where}: --json-lines exit status {code}, expected {expected}")
            if lines != [dict({"mode": mode}, **file) for file in files]:
                errors.append(f"{where}: --json-lines does not hold the files of --json")
            errors += check_lines(validator, lines, f"{where} --json-lines", sample, sample // 2)

            for file in files:
                seen[f"{mode} status {file['status']}"] += 1
                for entry in file["entries"]:
                    seen[f"{mode} mangling {entry['mangling']}"] += 1
                    if mode == "imports":
                        seen[f"imports kind {entry['kind']}"] += 1
                for entry in file["unlisted"]:
                    seen[f"{mode} unlisted {entry['reason']}"] += 1
    for key in sorted(seen):
        print(f"{key}: {seen[key]}")
    for error in errors[:40]:
        print(error)
    return 1 if errors else 0


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "validate":
        return validate(sys.argv[2], sys.argv[3], sys.argv[4])
    if len(sys.argv) >= 6 and sys.argv[1] == "realfiles":
        return realfiles(sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5:])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
