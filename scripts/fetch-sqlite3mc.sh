#!/usr/bin/env bash
# Placeholder until the encrypted-database amalgamation is fetched here.
exit 0
