"""What every bridge prints about the translation settings, in the words of
the module's own: the names of the settings, the list of them, and the line
after a query's answer. A client may put its own prefix or markup around
each line."""

TO_ZORVEK = "To Zorvek (assume from English)"
TO_ENGLISH = "To English (assume from Zorvek)"
QUERY_TAIL = "Use an argument with this command to set the translation method."
STATE_LIST = ["0 - None", "1 - " + TO_ENGLISH, "2 - " + TO_ZORVEK]
