# Checks a copyright file in Debian's machine-readable format: fields and continuation lines
# only, a header paragraph first, a Files paragraph for every file ("Files: *") with its
# Copyright and License, and a text for every licence a Files paragraph names by short name only.
function flush() {
    if (nfields == 0) return
    paragraphs++
    if (paragraphs == 1) {
        if (!("format" in f)) bad("the first paragraph has no Format field")
    } else if ("files" in f) {
        if (!("copyright" in f)) bad("the Files paragraph of '" f["files"] "' has no Copyright field")
        if (!("license" in f)) bad("the Files paragraph of '" f["files"] "' has no License field")
        if (f["files"] == "*") { all = 1; alllicence = f["license"] }
        if (!hastext) named[f["license"]] = 1
    } else if ("license" in f) {
        if (!hastext) bad("the License paragraph of '" f["license"] "' has no text")
        texts[f["license"]] = 1
    } else {
        bad("paragraph " paragraphs " is neither a Files nor a License paragraph")
    }
    delete f; nfields = 0; hastext = 0
}
function bad(what) { print "copyright: " what; failed = 1 }
/\t/ { bad("line " NR " holds a tab") }
/^[ \t]*$/ { flush(); next }
/^ / { if (field == "license") hastext = 1; next }
/^[A-Za-z][A-Za-z0-9-]*:/ {
    field = tolower(substr($0, 1, index($0, ":") - 1))
    value = substr($0, index($0, ":") + 1); sub(/^ +/, "", value); sub(/ +$/, "", value)
    if (field in f) bad("line " NR ": a second " field " field in one paragraph")
    f[field] = value; nfields++
    next
}
{ bad("line " NR " is neither a field nor a continuation: " $0) }
END {
    flush()
    if (!all) bad("no paragraph 'Files: *'")
    for (name in named) if (!(name in texts)) bad("licence '" name "' is named but has no License paragraph with its text")
    if (!failed) print alllicence
    exit failed
}
